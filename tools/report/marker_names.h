// The markers' names, from the marker table that lodscan-import writes beside the data file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "report/marker_map.h"

namespace lodscan::report_tool {

inline constexpr char MARKER_TABLE[] = "markers.tsv";

// The table beside a data file: "markers.tsv" in its folder.
std::filesystem::path MarkerTableBeside(const std::string& dataFile);

// Reads a marker table: a header line "name<TAB>chromosome<TAB>position<TAB>group<TAB>index",
// then one line per marker. The names come back by index (marker k at k-1; a marker the
// table leaves out has an empty name). A line that does not fit, an index beyond the map,
// or a group other than the map's for that marker is a ToolError naming the line.
std::vector<std::string> ReadMarkerNames(const std::filesystem::path& table, const MarkerMap& map);

}  // namespace lodscan::report_tool
