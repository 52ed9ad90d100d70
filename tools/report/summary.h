// The console summary of a run: counts, genome-wide thresholds and the peak of every group.
#pragma once

#include <string>

#include "report/analysis.h"
#include "report/marker_map.h"
#include "report/result_file.h"

namespace lodscan::report_tool {

// Plain text in columns that line up, at most 80 characters a line; `map` may be null.
std::string FormatSummary(const ResultFile& result, const MarkerMap* map, const Analysis& analysis);

}  // namespace lodscan::report_tool
