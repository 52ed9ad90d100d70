// Where everything of the picture goes: the page, a panel per scanned group, the LOD scale.
#pragma once

#include <string>
#include <vector>

#include "report/analysis.h"
#include "report/marker_map.h"
#include "report/result_file.h"

namespace lodscan::report_tool {

// The page in pixels, and the plot area within it: room for the titles and legend above,
// the LOD axis on the left, the threshold labels on the right, the cM axis below.
struct Page {
  double width = 1000, height = 480;

  double Left() const { return 76; }
  double Right() const { return width - 128; }
  double Top() const { return 92; }
  double Bottom() const { return height - 96; }
};

// Room above the highest peak for its label (pixels).
inline constexpr double PEAK_LABEL_ROOM = 40;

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
  Page page;
  std::vector<Panel> panels;
  double lodLow = 0, lodHigh = 1, lodStep = 1;  // the LOD axis

  double Y(double lod) const {
    return page.Bottom() - (lod - lodLow) / (lodHigh - lodLow) * (page.Bottom() - page.Top());
  }
};

// Panels side by side in the result file's order, their widths in proportion to their
// cM ranges (the scan, and with a map the group's first and last marker); the LOD axis
// from 0 (or the lowest LOD) to above the highest LOD and threshold, with room for a label.
PlotFrame LayOutPlot(const ResultFile& result, const MarkerMap* map, const Analysis& analysis, const Page& page);

}  // namespace lodscan::report_tool
