// The picture of a run: the LOD profile along the genome, thresholds, peaks and their labels.
#pragma once

#include <string>

#include "report/analysis.h"
#include "report/marker_map.h"
#include "report/plot_geometry.h"
#include "report/result_file.h"
#include "report/scene.h"

namespace lodscan::report_tool {

// One panel per shown group with its caption, cM values on every panel where it has room
// and LOD axis values; the markers as a light rug below the panels (role "marker", with a
// map); one path per scanned group (role "profile"); a group of fixed genes as a panel
// without a profile, each gene a dashed line (role "fixed-gene") named along it
// ("fixed-label"); the thresholds of every level with a value as labelled dashed lines
// (role "threshold"); the peak of every scanned group as a circle (role "peak"), filled
// when its p-value is at most 0.05, and then its interval shaded (role "support"); the
// labelled peaks with their LOD, position and nearest marker (role "peak-label"). No two
// texts overlap: a tick value or caption that would is left out; a peak label moves
// aside, the highest peaks first, and is left out where no place near its peak is free.
// `map` may be null. `result` gives the file's name.
Scene DrawProfilePlot(const ResultFile& result, const MarkerMap* map, const Analysis& analysis,
                      const std::string& title, const Page& page);

}  // namespace lodscan::report_tool
