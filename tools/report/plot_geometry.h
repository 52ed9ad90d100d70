// Where everything of the picture goes: the page, a panel per scanned group, the LOD scale.
#pragma once

#include <string>
#include <vector>

#include "report/analysis.h"
#include "report/marker_map.h"
#include "report/result_file.h"

namespace lodscan::report_tool {

// The page and its margins, in pixels.
inline constexpr double PAGE_WIDTH = 1000;
inline constexpr double PAGE_HEIGHT = 480;
inline constexpr double PLOT_LEFT = 76;
inline constexpr double PLOT_RIGHT = 872;  // room for the threshold labels on the right
inline constexpr double PLOT_TOP = 78;
inline constexpr double PLOT_BOTTOM = 384;

// One scanned group: its cM range and where it is drawn.
struct Panel {
  const GroupScan* scan = nullptr;
  const MapGroup* mapGroup = nullptr;  // with a map
  std::string caption;                 // the data file's label, or "group g"
  double from = 0, to = 0;             // cM
  double left = 0, right = 0;          // pixels
  double scale = 0;                    // pixels per cM
  double shift = 0;                    // pixels: a group shorter than its panel is centred

  double X(double cM) const { return left + shift + (cM - from) * scale; }
};

struct PlotFrame {
  std::vector<Panel> panels;
  double lodLow = 0, lodHigh = 1, lodStep = 1;  // the LOD axis

  double Y(double lod) const { return PLOT_BOTTOM - (lod - lodLow) / (lodHigh - lodLow) * (PLOT_BOTTOM - PLOT_TOP); }
};

// Panels side by side in the result file's order, their widths in proportion to their
// cM ranges (the scan, and with a map the group's first and last marker); the LOD axis
// from 0 (or the lowest LOD) to above the highest LOD and threshold.
PlotFrame LayOutPlot(const ResultFile& result, const MarkerMap* map, const Analysis& analysis);

}  // namespace lodscan::report_tool
