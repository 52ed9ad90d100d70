// The picture of a run: the LOD profile along the genome, thresholds and peaks, as SVG.
#pragma once

#include <string>

#include "report/analysis.h"
#include "report/marker_map.h"
#include "report/result_file.h"

namespace lodscan::report_tool {

// One panel per scanned group with its caption, cM and LOD axes with tick values; marker
// ticks along the bottom (with a map); one path per group (class "profile"); the 10% and
// 5% thresholds as labelled dashed lines (class "threshold"); the peak of every group as
// a circle (class "peak"), filled when above the 5% threshold. `map` may be null.
std::string DrawProfilePlot(const ResultFile& result, const MarkerMap* map, const Analysis& analysis);

}  // namespace lodscan::report_tool
