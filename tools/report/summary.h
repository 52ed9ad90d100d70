// The console summary of a run: what it was made from, thresholds, and the peak of every shown group.
#pragma once

#include <string>

#include "report/analysis.h"
#include "report/marker_map.h"
#include "report/result_file.h"

namespace lodscan::report_tool {

// Plain text in columns that line up, at most 80 characters a line (longer only where a
// marker's or chromosome's name is wider than its column); `map` may be null. When the
// markers have names the marker column names the marker nearest the peak, as the picture
// does; else it gives the number of the marker at or before the peak.
std::string FormatSummary(const ResultFile& result, const MarkerMap* map, const Analysis& analysis);

// A population other than a backcross, as the run record names it: "doubled haploids (dh),
// one meiosis"; another name as it is.
std::string PopulationText(const std::string& cross);

// The words of `text` in lines of at most `width` characters (a longer word on its own).
std::string Wrapped(const std::string& text, size_t width = 80);

}  // namespace lodscan::report_tool
