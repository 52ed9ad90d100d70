// Where everything of the picture goes: the page, a panel per shown group, the LOD scale.
#pragma once

#include <string>
#include <vector>

#include "report/analysis.h"
#include "report/marker_map.h"
#include "report/result_file.h"

namespace lodscan::report_tool {

// The page in the picture's units, and the plot area within it: room for the titles and
// legend above, the LOD axis on the left, the threshold labels on the right, the marker
// rug and the cM axis below.
struct Page {
  double width = 1000, height = 480;
  double leftMargin = 76;  // room for the vertical axis' values and its title

  double Left() const { return leftMargin; }
  double Right() const { return width - 128; }
  double Top() const { return 92; }
  double Bottom() const { return height - 96; }
};

// Texts and lines are sized for a page of this size: a larger picture draws the page at
// the largest scale that keeps it at least this large both ways.
inline constexpr double DESIGN_WIDTH = 1000, DESIGN_HEIGHT = 480;

// The page (in the picture's units) and the pixels per unit of a picture of the given size
// in pixels: a scale of min(width / DESIGN_WIDTH, height / DESIGN_HEIGHT), at least 1.
struct ScaledPage {
  Page page;
  double scale = 1;
};
ScaledPage ScalePage(double pixelWidth, double pixelHeight);

// Room above the highest peak for its label (pixels).
inline constexpr double PEAK_LABEL_ROOM = 40;

// One shown group: a scanned group with its profile, or a group that holds fixed genes.
struct Panel {
  const GroupReport* report = nullptr;  // a scanned group
  const FixedGroup* fixed = nullptr;    // a group of fixed genes
  const MapGroup* mapGroup = nullptr;   // with a map
  std::string caption;                  // the chromosome's name, the data file's label, or "group g"
  double from = 0, to = 0;              // cM
  double left = 0, right = 0;           // pixels
  double scale = 0;                     // pixels per cM
  double shift = 0;                     // pixels: a group shorter than its panel is centred

  double X(double cM) const { return left + shift + (cM - from) * scale; }
};

// Lays the panels side by side from `from` to `to` (pixels), in their order: their widths
// in proportion to their cM ranges, none narrower than a small share of the whole, with
// gaps between them that never take more than a quarter of the room.
void PlacePanels(std::vector<Panel>& panels, double from, double to);

struct PlotFrame {
  Page page;
  std::vector<Panel> panels;
  double lodLow = 0, lodHigh = 1, lodStep = 1;  // the LOD axis

  double Y(double lod) const {
    return page.Bottom() - (lod - lodLow) / (lodHigh - lodLow) * (page.Bottom() - page.Top());
  }
};

// Panels side by side in group order (the scanned groups and those of fixed genes), their
// widths in proportion to their cM ranges (the scan, and with a map the group's first and
// last marker); the LOD axis from 0 (or the lowest LOD) to above the highest LOD and
// threshold, with room for a label.
PlotFrame LayOutPlot(const MarkerMap* map, const Analysis& analysis, const Page& page);

}  // namespace lodscan::report_tool
