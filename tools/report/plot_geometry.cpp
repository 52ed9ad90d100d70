// Where everything of the picture goes: the page, a panel per scanned group, the LOD scale.
#include "report/plot_geometry.h"

#include <algorithm>
#include <cmath>

#include "report/nice_scale.h"

namespace lodscan::report_tool {

namespace {

constexpr double PANEL_GAP = 10;
// Gaps never take more than this share of the width (many groups of one marker).
constexpr double MAX_GAP_SHARE = 0.25;
// A panel is never narrower than this share of the genome's length (a group of one position).
constexpr double MIN_PANEL_SHARE = 0.02;
constexpr double LOD_HEADROOM = 1.08;
constexpr int LOD_TICKS = 6;

Panel PanelOf(const GroupScan& scan, const MarkerMap* map) {
  Panel p;
  p.scan = &scan;
  const auto [first, last] =
      std::minmax_element(scan.points.begin(), scan.points.end(),
                          [](const ScanPoint& a, const ScanPoint& b) { return a.position < b.position; });
  p.from = first->position;
  p.to = last->position;
  p.caption = "group " + std::to_string(scan.group);
  if (map != nullptr) {
    p.mapGroup = &map->groups.at(static_cast<size_t>(scan.group) - 1);
    p.caption = std::to_string(p.mapGroup->label);
    p.from = std::min(p.from, map->PositionOf(p.mapGroup->first));
    p.to = std::max(p.to, map->PositionOf(p.mapGroup->last));
  }
  return p;
}

void PlacePanels(std::vector<Panel>& panels, const Page& page) {
  if (panels.empty()) return;
  double genome = 0;
  for (const Panel& p : panels) genome += p.to - p.from;
  const double least = std::max(genome * MIN_PANEL_SHARE, 1.0);
  double drawn = 0;
  for (const Panel& p : panels) drawn += std::max(p.to - p.from, least);
  const double count = static_cast<double>(panels.size());
  const double gap = std::min(PANEL_GAP, (page.Right() - page.Left()) * MAX_GAP_SHARE / count);
  const double room = page.Right() - page.Left() - gap * (count - 1);
  double x = page.Left();
  for (Panel& p : panels) {
    const double length = std::max(p.to - p.from, least);
    p.scale = room / drawn;
    p.left = x;
    p.right = x + length * p.scale;
    p.shift = (length - (p.to - p.from)) * p.scale / 2;
    x = p.right + gap;
  }
}

void ScaleLod(PlotFrame& frame, const ResultFile& result, const Analysis& analysis) {
  double low = 0, high = 1;
  for (const GroupScan& g : result.groups) {
    for (const ScanPoint& p : g.points) {
      low = std::min(low, p.lod);
      high = std::max(high, p.lod);
    }
  }
  for (const auto& t : {analysis.thresholds.at10, analysis.thresholds.at5}) {
    if (t) high = std::max(high, *t);
  }
  // The highest peak keeps PEAK_LABEL_ROOM pixels above it for its label.
  const double plot = frame.page.Bottom() - frame.page.Top();
  const double top = std::max(high * LOD_HEADROOM, high + (high - low) * PEAK_LABEL_ROOM / (plot - PEAK_LABEL_ROOM));
  frame.lodStep = NiceStepAtLeast((top - low) / LOD_TICKS);
  frame.lodLow = std::floor(low / frame.lodStep) * frame.lodStep;
  frame.lodHigh = std::ceil(top / frame.lodStep) * frame.lodStep;
}

}  // namespace

PlotFrame LayOutPlot(const ResultFile& result, const MarkerMap* map, const Analysis& analysis, const Page& page) {
  PlotFrame frame;
  frame.page = page;
  for (const GroupScan& g : result.groups) frame.panels.push_back(PanelOf(g, map));
  PlacePanels(frame.panels, page);
  ScaleLod(frame, result, analysis);
  return frame;
}

}  // namespace lodscan::report_tool
