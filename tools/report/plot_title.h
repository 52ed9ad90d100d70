// The picture's title: the trait's name when the run's files give it, else the result file's name.
#pragma once

#include <string>

#include "report/marker_map.h"

namespace lodscan::report_tool {

// From the data file's title line: the NAME of "trait NAME" (up to the next ';' or ','),
// as lodscan-import writes it; else the whole title line when it is not blank. Without
// either (or without a map): "LOD profile of RESULTFILE".
std::string PlotTitle(const MarkerMap* map, const std::string& resultFile);

}  // namespace lodscan::report_tool
