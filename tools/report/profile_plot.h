// The picture of a run: the LOD profile along the genome, thresholds, peaks and their labels.
#pragma once

#include <string>

#include "report/analysis.h"
#include "report/marker_map.h"
#include "report/plot_geometry.h"
#include "report/result_file.h"
#include "report/scene.h"

namespace lodscan::report_tool {

// One panel per scanned group with its caption, cM and LOD axes with tick values; marker
// ticks along the bottom (with a map); one path per group (role "profile"); the 10% and
// 5% thresholds as labelled dashed lines (role "threshold"); the peak of every group as a
// circle (role "peak"), filled when its p-value is at most 0.05; the labelled peaks with
// their LOD, position and nearest marker (role "peak-label") and their support interval
// shaded (role "support"). No two texts overlap: a tick value or caption that would is
// left out; a peak label moves aside, the highest peaks first, and is left out where no
// place near its peak is free. `map` may be null.
Scene DrawProfilePlot(const ResultFile& result, const MarkerMap* map, const Analysis& analysis,
                      const std::string& title, const Page& page);

}  // namespace lodscan::report_tool
