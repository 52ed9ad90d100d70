// The picture of a run: the LOD profile along the genome, thresholds and peaks, as SVG.
#include "report/profile_plot.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "report/nice_scale.h"
#include "report/plot_geometry.h"
#include "report/svg_writer.h"

namespace lodscan::report_tool {

namespace {

constexpr char FONT[] = "DejaVu Sans, Arial, Helvetica, sans-serif";
constexpr char INK[] = "#222222";
constexpr char PROFILE_COLOUR[] = "#1f4e99";
constexpr char FIVE_COLOUR[] = "#c0392b";
constexpr char TEN_COLOUR[] = "#d68910";
constexpr double CM_TICK_SPACING = 36;  // pixels at least between cM tick values
constexpr double MARKER_TICK = 8;
constexpr double LABEL_SPACING = 14;  // pixels at least between two threshold labels

std::string Size(double px) { return Fixed(px, 0); }

void Caption(SvgWriter& svg, double x, double y, const std::string& text, double size, const char* anchor,
             const char* weight = "normal") {
  svg.TextElement("text",
                  {{"x", Px(x)},
                   {"y", Px(y)},
                   {"font-size", Size(size)},
                   {"text-anchor", anchor},
                   {"font-weight", weight},
                   {"fill", INK}},
                  text);
}

void Line(SvgWriter& svg, double x1, double y1, double x2, double y2, const char* colour, double width) {
  svg.Leaf("line", {{"x1", Px(x1)},
                    {"y1", Px(y1)},
                    {"x2", Px(x2)},
                    {"y2", Px(y2)},
                    {"stroke", colour},
                    {"stroke-width", Fixed(width, 1)}});
}

std::string Subtitle(const ResultFile& result, const Analysis& a) {
  std::string text =
      std::to_string(result.PositionCount()) + " positions in " + std::to_string(result.groups.size()) + " groups; ";
  if (a.thresholds.permutations == 0) return text + "no permutations, so no genome-wide thresholds";
  return text + "thresholds from " + std::to_string(a.thresholds.permutations) + " permutations";
}

void DrawTitle(SvgWriter& svg, const ResultFile& result, const Analysis& a) {
  Caption(svg, PLOT_LEFT, 32, "LOD profile of " + result.file, 20, "start", "bold");
  Caption(svg, PLOT_LEFT, 56, Subtitle(result, a), 13, "start");
}

void LegendEntry(SvgWriter& svg, double y, const char* fill, const char* text) {
  const double x = PLOT_RIGHT - 250;
  svg.Leaf("circle", {{"cx", Px(x)}, {"cy", Px(y - 4)}, {"r", "4.50"}, {"fill", fill}, {"stroke", INK}});
  Caption(svg, x + 9, y, text, 12, "start");
}

void DrawLegend(SvgWriter& svg, const Thresholds& t) {
  if (!t.at5) return LegendEntry(svg, 52, "white", "peak of a group");
  LegendEntry(svg, 52, FIVE_COLOUR, "peak above the 5% threshold");
  LegendEntry(svg, 68, "white", "other group peak");
}

void DrawPanelBackground(SvgWriter& svg, const Panel& p, const PlotFrame& f, size_t index) {
  svg.Leaf("rect", {{"x", Px(p.left)},
                    {"y", Px(PLOT_TOP)},
                    {"width", Px(p.right - p.left)},
                    {"height", Px(PLOT_BOTTOM - PLOT_TOP)},
                    {"fill", index % 2 == 0 ? "#f4f6f8" : "#eaeef2"},
                    {"stroke", "#9aa5b1"},
                    {"stroke-width", "0.8"}});
  for (double lod : TicksWithin(f.lodLow, f.lodHigh, f.lodStep)) {
    Line(svg, p.left, f.Y(lod), p.right, f.Y(lod), "#ffffff", 1.0);
  }
}

void DrawLodAxis(SvgWriter& svg, const PlotFrame& f) {
  for (double lod : TicksWithin(f.lodLow, f.lodHigh, f.lodStep)) {
    Line(svg, PLOT_LEFT - 5, f.Y(lod), PLOT_LEFT, f.Y(lod), INK, 1.0);
    Caption(svg, PLOT_LEFT - 8, f.Y(lod) + 4, Fixed(lod, f.lodStep < 1 ? 1 : 0), 12, "end");
  }
  const double middle = (PLOT_TOP + PLOT_BOTTOM) / 2;
  svg.TextElement("text",
                  {{"x", Px(24)},
                   {"y", Px(middle)},
                   {"font-size", "14"},
                   {"text-anchor", "middle"},
                   {"fill", INK},
                   {"transform", "rotate(-90 24.00 " + Px(middle) + ")"}},
                  "LOD score");
}

void DrawCmAxis(SvgWriter& svg, const Panel& p) {
  const double step = NiceStepAtLeast(CM_TICK_SPACING / p.scale);
  for (double cm : TicksWithin(p.from, p.to, step)) {
    Line(svg, p.X(cm), PLOT_BOTTOM, p.X(cm), PLOT_BOTTOM + 5, INK, 1.0);
    Caption(svg, p.X(cm), PLOT_BOTTOM + 18, Fixed(cm, step < 1 ? 1 : 0), 11, "middle");
  }
  Caption(svg, (p.left + p.right) / 2, PLOT_BOTTOM + 40, p.caption, 14, "middle", "bold");
}

void DrawMarkers(SvgWriter& svg, const Panel& p, const MarkerMap& map) {
  if (p.mapGroup == nullptr) return;
  for (size_t k = p.mapGroup->first; k <= p.mapGroup->last; ++k) {
    const double cm = map.PositionOf(k);
    if (cm < p.from || cm > p.to) continue;
    svg.Leaf("line", {{"class", "marker"},
                      {"x1", Px(p.X(cm))},
                      {"y1", Px(PLOT_BOTTOM)},
                      {"x2", Px(p.X(cm))},
                      {"y2", Px(PLOT_BOTTOM - MARKER_TICK)},
                      {"stroke", INK},
                      {"stroke-width", "1.0"}});
  }
}

void DrawProfile(SvgWriter& svg, const Panel& p, const PlotFrame& f) {
  std::string d;
  for (const ScanPoint& point : p.scan->points) {
    d += (d.empty() ? "M" : " L") + Px(p.X(point.position)) + " " + Px(f.Y(point.lod));
  }
  svg.Leaf("path", {{"class", "profile"},
                    {"data-group", std::to_string(p.scan->group)},
                    {"d", d},
                    {"fill", "none"},
                    {"stroke", PROFILE_COLOUR},
                    {"stroke-width", "1.8"},
                    {"stroke-linejoin", "round"},
                    {"stroke-linecap", "round"}});
}

void DrawPeak(SvgWriter& svg, const Panel& p, const PlotFrame& f, const GroupReport& g) {
  const double x = p.X(g.peak.position), y = f.Y(g.peak.lod);
  svg.Leaf("circle", {{"class", "peak"},
                      {"data-group", std::to_string(g.group)},
                      {"cx", Px(x)},
                      {"cy", Px(y)},
                      {"r", "4.50"},
                      {"fill", g.aboveFive ? FIVE_COLOUR : "white"},
                      {"stroke", INK},
                      {"stroke-width", "1.2"}});
  // A white copy underneath keeps the value legible where it crosses a line.
  const std::string value = Fixed(g.peak.lod, 2);
  svg.TextElement("text",
                  {{"x", Px(x)},
                   {"y", Px(y - 9)},
                   {"font-size", "11"},
                   {"text-anchor", "middle"},
                   {"fill", "white"},
                   {"stroke", "white"},
                   {"stroke-width", "3"},
                   {"stroke-linejoin", "round"}},
                  value);
  Caption(svg, x, y - 9, value, 11, "middle");
}

struct ThresholdMark {
  int percent;
  double lod;
  const char* colour;
  const char* dashes;
  double labelY = 0;
};

// Labels sit at the right of their lines, pushed apart when the lines lie close.
std::vector<ThresholdMark> ThresholdMarks(const Thresholds& t, const PlotFrame& f) {
  std::vector<ThresholdMark> marks;
  if (t.at5) marks.push_back({5, *t.at5, FIVE_COLOUR, "7 4"});
  if (t.at10) marks.push_back({10, *t.at10, TEN_COLOUR, "3 3"});
  for (ThresholdMark& m : marks) m.labelY = f.Y(m.lod) + 4;
  if (marks.size() == 2 && marks[1].labelY - marks[0].labelY < LABEL_SPACING) {
    const double middle = (marks[0].labelY + marks[1].labelY) / 2;
    marks[0].labelY = middle - LABEL_SPACING / 2;
    marks[1].labelY = middle + LABEL_SPACING / 2;
  }
  return marks;
}

void DrawThresholds(SvgWriter& svg, const Thresholds& t, const PlotFrame& f) {
  for (const ThresholdMark& m : ThresholdMarks(t, f)) {
    svg.Leaf("line", {{"class", "threshold"},
                      {"data-percent", std::to_string(m.percent)},
                      {"x1", Px(PLOT_LEFT)},
                      {"y1", Px(f.Y(m.lod))},
                      {"x2", Px(PLOT_RIGHT)},
                      {"y2", Px(f.Y(m.lod))},
                      {"stroke", m.colour},
                      {"stroke-width", "1.5"},
                      {"stroke-dasharray", m.dashes}});
    svg.TextElement("text", {{"x", Px(PLOT_RIGHT + 6)}, {"y", Px(m.labelY)}, {"font-size", "12"}, {"fill", m.colour}},
                    std::to_string(m.percent) + "%: LOD " + Fixed(m.lod, 2));
  }
}

void DrawPanels(SvgWriter& svg, const PlotFrame& f, const MarkerMap* map, const Analysis& a) {
  for (size_t i = 0; i < f.panels.size(); ++i) DrawPanelBackground(svg, f.panels[i], f, i);
  for (const Panel& p : f.panels) {
    DrawCmAxis(svg, p);
    if (map != nullptr) DrawMarkers(svg, p, *map);
  }
  for (const Panel& p : f.panels) DrawProfile(svg, p, f);
  DrawThresholds(svg, a.thresholds, f);
  for (size_t i = 0; i < f.panels.size(); ++i) DrawPeak(svg, f.panels[i], f, a.groups.at(i));
}

}  // namespace

std::string DrawProfilePlot(const ResultFile& result, const MarkerMap* map, const Analysis& analysis) {
  const PlotFrame frame = LayOutPlot(result, map, analysis);
  SvgWriter svg(PAGE_WIDTH, PAGE_HEIGHT);
  svg.Leaf("rect", {{"width", "100%"}, {"height", "100%"}, {"fill", "white"}});
  svg.Open("g", {{"font-family", FONT}});
  DrawTitle(svg, result, analysis);
  DrawLegend(svg, analysis.thresholds);
  DrawPanels(svg, frame, map, analysis);
  DrawLodAxis(svg, frame);
  const char* axis =
      map != nullptr ? "Linkage group (label in the data file) and position (cM)" : "Scanned group and position (cM)";
  Caption(svg, (PLOT_LEFT + PLOT_RIGHT) / 2, PLOT_BOTTOM + 70, axis, 14, "middle");
  return svg.Finish();
}

}  // namespace lodscan::report_tool
