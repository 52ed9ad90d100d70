// Where everything of the picture goes: the page, a panel per shown group, the LOD scale.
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

Panel PanelOf(const GroupReport& report, const MarkerMap* map) {
  Panel p;
  p.report = &report;
  const std::vector<ScanPoint>& points = report.scan->points;
  const auto [first, last] = std::minmax_element(
      points.begin(), points.end(), [](const ScanPoint& a, const ScanPoint& b) { return a.position < b.position; });
  p.from = first->position;
  p.to = last->position;
  p.caption = report.Caption();
  if (map != nullptr) {
    p.mapGroup = &map->groups.at(static_cast<size_t>(report.group) - 1);
    p.from = std::min(p.from, map->PositionOf(p.mapGroup->first));
    p.to = std::max(p.to, map->PositionOf(p.mapGroup->last));
  }
  return p;
}

Panel PanelOf(const FixedGroup& fixed, const MarkerMap* map) {
  Panel p;
  p.fixed = &fixed;
  p.from = fixed.from;
  p.to = fixed.to;
  p.caption = fixed.Caption();
  if (map != nullptr && static_cast<size_t>(fixed.group) <= map->groups.size())
    p.mapGroup = &map->groups[static_cast<size_t>(fixed.group) - 1];
  return p;
}

int GroupOf(const Panel& p) { return p.report != nullptr ? p.report->group : p.fixed->group; }

void ScaleLod(PlotFrame& frame, const Analysis& analysis) {
  double low = 0, high = 1;
  for (const GroupReport& g : analysis.groups) {
    for (const ScanPoint& p : g.scan->points) {
      low = std::min(low, p.lod);
      high = std::max(high, p.lod);
    }
  }
  for (const Threshold& t : analysis.thresholds.levels) {
    if (t.lod) high = std::max(high, *t.lod);
  }
  // The highest peak keeps PEAK_LABEL_ROOM pixels above it for its label.
  const double plot = frame.page.Bottom() - frame.page.Top();
  const double top = std::max(high * LOD_HEADROOM, high + (high - low) * PEAK_LABEL_ROOM / (plot - PEAK_LABEL_ROOM));
  frame.lodStep = NiceStepAtLeast((top - low) / LOD_TICKS);
  // A slightly negative LOD (a fit a hair below the one without QTL) lowers the axis by a
  // step of its own size, not by a whole tick step.
  frame.lodLow = low < 0 ? std::max(std::floor(low / frame.lodStep) * frame.lodStep, -NiceStepAtLeast(-low)) : 0.0;
  frame.lodHigh = std::ceil(top / frame.lodStep) * frame.lodStep;
}

}  // namespace

void PlacePanels(std::vector<Panel>& panels, double from, double to) {
  if (panels.empty()) return;
  double genome = 0;
  for (const Panel& p : panels) genome += p.to - p.from;
  const double least = std::max(genome * MIN_PANEL_SHARE, 1.0);
  double drawn = 0;
  for (const Panel& p : panels) drawn += std::max(p.to - p.from, least);
  const double count = static_cast<double>(panels.size());
  const double gap = std::min(PANEL_GAP, (to - from) * MAX_GAP_SHARE / count);
  const double room = to - from - gap * (count - 1);
  double x = from;
  for (Panel& p : panels) {
    const double length = std::max(p.to - p.from, least);
    p.scale = room / drawn;
    p.left = x;
    p.right = x + length * p.scale;
    p.shift = (length - (p.to - p.from)) * p.scale / 2;
    x = p.right + gap;
  }
}

ScaledPage ScalePage(double pixelWidth, double pixelHeight) {
  const double scale = std::max(1.0, std::min(pixelWidth / DESIGN_WIDTH, pixelHeight / DESIGN_HEIGHT));
  return ScaledPage{Page{pixelWidth / scale, pixelHeight / scale}, scale};
}

PlotFrame LayOutPlot(const MarkerMap* map, const Analysis& analysis, const Page& page) {
  PlotFrame frame;
  frame.page = page;
  for (const GroupReport& g : analysis.groups) frame.panels.push_back(PanelOf(g, map));
  for (const FixedGroup& f : analysis.fixed) frame.panels.push_back(PanelOf(f, map));
  std::stable_sort(frame.panels.begin(), frame.panels.end(),
                   [](const Panel& a, const Panel& b) { return GroupOf(a) < GroupOf(b); });
  PlacePanels(frame.panels, page.Left(), page.Right());
  ScaleLod(frame, analysis);
  return frame;
}

}  // namespace lodscan::report_tool
