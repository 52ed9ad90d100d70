// Whether a result file's groups and markers exist in the marker map it is shown with.
#pragma once

#include "report/marker_map.h"
#include "report/result_file.h"

namespace lodscan::report_tool {

// A group number beyond the map's groups, or a marker number beyond its markers, means the
// data file is not the one of this run: a ToolError naming the result file's line.
void CheckScanAgainstMap(const ResultFile& result, const MarkerMap& map);

// Gives every position whose marker number the file shows as asterisks the marker of the
// map at or before it in its group (the group's first marker when none lies before).
void ResolveStarredMarkers(ResultFile& result, const MarkerMap& map);

}  // namespace lodscan::report_tool
