// The picture of a run: the LOD profile along the genome, thresholds, peaks and their labels.
#include "report/profile_plot.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "report/nice_scale.h"
#include "report/text_measure.h"

namespace lodscan::report_tool {

namespace {

constexpr Colour INK{0.13, 0.13, 0.13};
constexpr Colour WHITE{1, 1, 1};
constexpr Colour PROFILE_COLOUR{0.12, 0.31, 0.60};
constexpr Colour FIVE_COLOUR{0.75, 0.22, 0.17};
constexpr Colour TEN_COLOUR{0.84, 0.54, 0.06};
constexpr Colour SUPPORT_COLOUR{0.95, 0.61, 0.07, 0.22};
constexpr Colour PANEL_COLOURS[] = {{0.957, 0.965, 0.973}, {0.918, 0.933, 0.949}};
constexpr Colour PANEL_EDGE{0.60, 0.65, 0.69};
constexpr double CM_TICK_SPACING = 36;  // pixels at least between cM tick values
constexpr double MARKER_TICK = 8;
constexpr double TEXT_GAP = 8;       // pixels at least between two texts side by side
constexpr double LABEL_SPACING = 2;  // pixels at least between the threshold labels
constexpr double PEAK_RADIUS = 4.5;
constexpr double TITLE_SIZE = 20, SMALLEST_TITLE = 11;

enum class Align { Left, Centre, Right };

struct Box {
  double left, top, right, bottom;
};

Box BoxOf(const SceneText& t) { return {t.left, t.top, t.left + t.width, t.top + t.height}; }

bool Overlap(const Box& a, const Box& b, double gap = 0) {
  return a.left < b.right + gap && b.left < a.right + gap && a.top < b.bottom && b.top < a.bottom;
}

SceneText Text(const char* role, const std::string& text, double size, double x, double top, Align align,
               bool bold = false, Colour colour = INK) {
  const TextSize measured = MeasureText(text, size, bold);
  SceneText t;
  t.role = role;
  t.text = text;
  t.size = size;
  t.bold = bold;
  t.width = measured.width;
  t.height = measured.height;
  t.left = align == Align::Left ? x : align == Align::Centre ? x - t.width / 2 : x - t.width;
  t.top = top;
  t.colour = colour;
  return t;
}

// The texts already on the page, so that a new one can be kept off them.
class TextsPlaced {
 public:
  bool Free(const Box& box, double gap) const {
    return std::none_of(boxes_.begin(), boxes_.end(), [&](const Box& b) { return Overlap(box, b, gap); });
  }
  void Add(Scene& scene, const SceneText& t) {
    boxes_.push_back(BoxOf(t));
    scene.items.emplace_back(t);
  }
  // Adds the text only where it overlaps none placed before.
  void AddIfFree(Scene& scene, const SceneText& t, double gap = TEXT_GAP) {
    if (Free(BoxOf(t), gap)) Add(scene, t);
  }

 private:
  std::vector<Box> boxes_;
};

std::string Subtitle(const ResultFile& result, const Analysis& a) {
  std::string text = fmt::format("{}: {} positions in {} groups; ", result.file, result.PositionCount(),
                                 result.groups.size());
  if (a.thresholds.permutations == 0) return text + "no permutations, so no genome-wide thresholds";
  return text + fmt::format("thresholds from {} permutations", a.thresholds.permutations);
}

// The text, cut short with an ellipsis where it is wider than `room` (whole UTF-8 characters).
SceneText Fitted(SceneText t, double room) {
  std::string text = t.text;
  while (t.width > room && !text.empty()) {
    do text.pop_back();
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80);
    if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
    const TextSize size = MeasureText(text + "\u2026", t.size, t.bold);
    t.text = text + "\u2026";
    t.width = size.width;
  }
  return t;
}

// The title at the largest size up to TITLE_SIZE that fits the page's width.
void DrawTitles(Scene& scene, TextsPlaced& texts, const std::string& title, const std::string& subtitle,
                const Page& page) {
  const double room = page.width - page.Left() - 12;
  double size = TITLE_SIZE;
  SceneText t = Text("title", title, size, page.Left(), 10, Align::Left, true);
  while (t.width > room && size > SMALLEST_TITLE) t = Text("title", title, size -= 1, page.Left(), 10, Align::Left, true);
  texts.Add(scene, Fitted(t, room));
  size = 12;
  SceneText sub = Text("subtitle", subtitle, size, page.Left(), 38, Align::Left);
  while (sub.width > room && size > SMALLEST_TITLE - 3) sub = Text("subtitle", subtitle, size -= 1, page.Left(), 38, Align::Left);
  texts.Add(scene, Fitted(sub, room));
}

void DrawLegend(Scene& scene, TextsPlaced& texts, const Analysis& a, const Page& page) {
  double x = page.Left();
  const double y = 62;
  auto entry = [&](const Colour& fill, const std::string& what, bool swatch) {
    const SceneText t = Text("legend", what, 12, x + 10, y, Align::Left);
    if (t.left + t.width > page.width - 4) return;  // a narrow page shows the entries that fit
    if (swatch) {
      scene.items.emplace_back(SceneRect{"legend", x - 5, y, 12, 14, fill, {}, 0});
    } else {
      scene.items.emplace_back(SceneCircle{"legend", x, y + 7, PEAK_RADIUS, fill, INK, 1.2});
    }
    texts.Add(scene, t);
    x = t.left + t.width + 22;
  };
  if (a.thresholds.permutations == 0) {
    entry(WHITE, "peak of a group", false);
  } else {
    entry(FIVE_COLOUR, "peak with genome-wide p \u2264 0.05", false);
    entry(WHITE, "other group peak", false);
  }
  entry(SUPPORT_COLOUR, "1.5-LOD support interval of a labelled peak", true);
}

void DrawPanelBackground(Scene& scene, const Panel& p, const PlotFrame& f, size_t index) {
  const Page& page = f.page;
  scene.items.emplace_back(SceneRect{"panel", p.left, page.Top(), p.right - p.left, page.Bottom() - page.Top(),
                                     PANEL_COLOURS[index % 2], PANEL_EDGE, 0.8});
  for (double lod : TicksWithin(f.lodLow, f.lodHigh, f.lodStep)) {
    scene.items.emplace_back(SceneLine{"grid", p.left, f.Y(lod), p.right, f.Y(lod), 1.0, WHITE, {}});
  }
}

void DrawLodAxis(Scene& scene, TextsPlaced& texts, const PlotFrame& f) {
  const Page& page = f.page;
  for (double lod : TicksWithin(f.lodLow, f.lodHigh, f.lodStep)) {
    scene.items.emplace_back(SceneLine{"tick", page.Left() - 5, f.Y(lod), page.Left(), f.Y(lod), 1.0, INK, {}});
    SceneText t = Text("lod-tick", fmt::format("{:.{}f}", lod, f.lodStep < 1 ? 1 : 0), 12, page.Left() - 8, 0,
                       Align::Right);
    t.top = f.Y(lod) - t.height / 2;
    texts.AddIfFree(scene, t, 0);
  }
  const SceneText flat = Text("axis", "LOD score", 14, 0, 0, Align::Left);
  SceneText turned = flat;
  turned.upright = false;
  turned.width = flat.height;
  turned.height = flat.width;
  turned.left = 16;
  turned.top = (page.Top() + page.Bottom()) / 2 - turned.height / 2;
  texts.Add(scene, turned);
}

// Tick values left to right over all panels; one that would crowd the one before is left out,
// so that "100" at a panel's end and "0" at the next one's start never read as one number.
void DrawCmAxes(Scene& scene, TextsPlaced& texts, const PlotFrame& f) {
  const Page& page = f.page;
  for (const Panel& p : f.panels) {
    const double step = NiceStepAtLeast(CM_TICK_SPACING / p.scale);
    for (double cm : TicksWithin(p.from, p.to, step)) {
      scene.items.emplace_back(SceneLine{"tick", p.X(cm), page.Bottom(), p.X(cm), page.Bottom() + 5, 1.0, INK, {}});
      texts.AddIfFree(scene, Text("cm-tick", fmt::format("{:.{}f}", cm, step < 1 ? 1 : 0), 11, p.X(cm),
                                  page.Bottom() + 7, Align::Centre));
    }
  }
  for (const Panel& p : f.panels) {
    texts.AddIfFree(scene, Text("caption", p.caption, 14, (p.left + p.right) / 2, page.Bottom() + 26, Align::Centre,
                                true));
  }
}

void DrawMarkers(Scene& scene, const Panel& p, const PlotFrame& f, const MarkerMap& map) {
  if (p.mapGroup == nullptr) return;
  for (size_t k = p.mapGroup->first; k <= p.mapGroup->last; ++k) {
    const double x = p.X(map.PositionOf(k));
    scene.items.emplace_back(
        SceneLine{"marker", x, f.page.Bottom(), x, f.page.Bottom() - MARKER_TICK, 1.0, INK, {}});
  }
}

void DrawSupport(Scene& scene, const Panel& p, const PlotFrame& f, const GroupReport& g) {
  if (!g.labelled) return;
  const double left = p.X(g.peak.from), right = p.X(g.peak.to);
  scene.items.emplace_back(SceneRect{"support", left, f.page.Top(), std::max(right - left, 1.0),
                                     f.page.Bottom() - f.page.Top(), SUPPORT_COLOUR, {}, 0});
}

void DrawProfile(Scene& scene, const Panel& p, const PlotFrame& f) {
  ScenePath path{"profile", {}, 1.8, PROFILE_COLOUR};
  for (const ScanPoint& point : p.scan->points) {
    path.xy.push_back(p.X(point.position));
    path.xy.push_back(f.Y(point.lod));
  }
  scene.items.emplace_back(std::move(path));
}

struct ThresholdMark {
  int percent;
  double lod;
  Colour colour;
  std::vector<double> dashes;
};

// Labels sit at the right of their lines, pushed apart when the lines lie close.
void DrawThresholds(Scene& scene, TextsPlaced& texts, const Thresholds& t, const PlotFrame& f) {
  std::vector<ThresholdMark> marks;
  if (t.at5) marks.push_back({5, *t.at5, FIVE_COLOUR, {7, 4}});
  if (t.at10) marks.push_back({10, *t.at10, TEN_COLOUR, {3, 3}});
  std::vector<SceneText> labels;
  for (const ThresholdMark& m : marks) {
    scene.items.emplace_back(
        SceneLine{"threshold", f.page.Left(), f.Y(m.lod), f.page.Right(), f.Y(m.lod), 1.5, m.colour, m.dashes});
    SceneText label = Text("threshold-label", fmt::format("{}%: LOD {:.2f}", m.percent, m.lod), 12,
                           f.page.Right() + 6, 0, Align::Left, false, m.colour);
    label.top = f.Y(m.lod) - label.height / 2;
    labels.push_back(label);
  }
  if (labels.size() == 2 && labels[1].top < labels[0].top + labels[0].height + LABEL_SPACING) {
    const double middle = (labels[0].top + labels[1].top + labels[1].height) / 2;
    labels[0].top = middle - labels[0].height - LABEL_SPACING / 2;
    labels[1].top = middle + LABEL_SPACING / 2;
  }
  for (const SceneText& label : labels) texts.Add(scene, label);
}

void DrawPeak(Scene& scene, const Panel& p, const PlotFrame& f, const GroupReport& g) {
  scene.items.emplace_back(SceneCircle{"peak", p.X(g.peak.position), f.Y(g.peak.lod), PEAK_RADIUS,
                                       g.significant ? FIVE_COLOUR : WHITE, INK, 1.2});
}

std::string PeakText(const GroupReport& g) {
  std::string text = fmt::format("LOD {:.2f} at {:.1f} cM", g.peak.lod, g.peak.position);
  return text;
}

// A peak's label: its LOD and position, under it the nearest marker; both centred on `x`
// with their top at `top`.
std::vector<SceneText> PeakLabel(const GroupReport& g, double x, double top) {
  std::vector<SceneText> lines;
  lines.push_back(Text("peak-label", PeakText(g), 11, x, top, Align::Centre));
  const std::string marker = g.nearestMarker.empty() ? "marker " + std::to_string(g.peak.marker) : g.nearestMarker;
  lines.push_back(Text("peak-label", marker, 11, x, top + lines[0].height, Align::Centre));
  for (SceneText& t : lines) t.halo = true;
  return lines;
}

Box BlockBox(const std::vector<SceneText>& lines) {
  Box box = BoxOf(lines[0]);
  for (const SceneText& t : lines) {
    const Box b = BoxOf(t);
    box = {std::min(box.left, b.left), std::min(box.top, b.top), std::max(box.right, b.right),
           std::max(box.bottom, b.bottom)};
  }
  return box;
}

// Places the label near the peak where it overlaps no text placed before and stays in
// the plot: above, above to either side, then higher, then below.
void DrawPeakLabel(Scene& scene, TextsPlaced& texts, const Panel& p, const PlotFrame& f, const GroupReport& g) {
  const double x = p.X(g.peak.position), y = f.Y(g.peak.lod);
  const std::vector<SceneText> probe = PeakLabel(g, x, 0);
  const double height = BlockBox(probe).bottom - BlockBox(probe).top;
  const double halfWidth = (BlockBox(probe).right - BlockBox(probe).left) / 2;
  const Page& page = f.page;
  std::vector<std::array<double, 2>> offsets;  // of the block's centre and top from the peak
  for (double rise : {0.0, 1.0, 2.0, 3.0, 4.0}) {
    const double top = -PEAK_RADIUS - 3 - height - rise * height;
    for (double side : {0.0, -1.0, 1.0}) offsets.push_back({side * (halfWidth + PEAK_RADIUS), top});
  }
  for (double side : {0.0, -1.0, 1.0}) offsets.push_back({side * (halfWidth + PEAK_RADIUS), PEAK_RADIUS + 3});
  for (const auto& [dx, dy] : offsets) {
    const double centre = std::clamp(x + dx, page.Left() + halfWidth + 2, page.Right() - halfWidth - 2);
    const std::vector<SceneText> lines = PeakLabel(g, centre, y + dy);
    const Box box = BlockBox(lines);
    if (box.top < page.Top() + 2 || box.bottom > page.Bottom() - MARKER_TICK - 2) continue;
    if (!texts.Free(box, 4)) continue;
    for (const SceneText& t : lines) texts.Add(scene, t);
    return;
  }
  // No free place: the label is left out (the summary and the tables still give the peak).
}

void DrawPanels(Scene& scene, TextsPlaced& texts, const PlotFrame& f, const MarkerMap* map, const Analysis& a) {
  for (size_t i = 0; i < f.panels.size(); ++i) DrawPanelBackground(scene, f.panels[i], f, i);
  for (size_t i = 0; i < f.panels.size(); ++i) DrawSupport(scene, f.panels[i], f, a.groups.at(i));
  if (map != nullptr) {
    for (const Panel& p : f.panels) DrawMarkers(scene, p, f, *map);
  }
  DrawCmAxes(scene, texts, f);
  for (const Panel& p : f.panels) DrawProfile(scene, p, f);
  DrawThresholds(scene, texts, a.thresholds, f);
  for (size_t i = 0; i < f.panels.size(); ++i) DrawPeak(scene, f.panels[i], f, a.groups.at(i));
  // The highest peaks choose their places first.
  std::vector<size_t> order(f.panels.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t l, size_t r) { return a.groups.at(l).peak.lod > a.groups.at(r).peak.lod; });
  for (size_t i : order) {
    if (a.groups.at(i).labelled) DrawPeakLabel(scene, texts, f.panels[i], f, a.groups.at(i));
  }
}

}  // namespace

Scene DrawProfilePlot(const ResultFile& result, const MarkerMap* map, const Analysis& analysis,
                      const std::string& title, const Page& page) {
  const PlotFrame frame = LayOutPlot(result, map, analysis, page);
  Scene scene;
  scene.width = page.width;
  scene.height = page.height;
  TextsPlaced texts;
  DrawTitles(scene, texts, title, Subtitle(result, analysis), page);
  DrawLegend(scene, texts, analysis, page);
  DrawPanels(scene, texts, frame, map, analysis);
  DrawLodAxis(scene, texts, frame);
  const char* axis =
      map != nullptr ? "Linkage group (label in the data file) and position (cM)" : "Scanned group and position (cM)";
  texts.Add(scene, Text("axis", axis, 14, (page.Left() + page.Right()) / 2, page.Bottom() + 52, Align::Centre));
  return scene;
}

}  // namespace lodscan::report_tool
