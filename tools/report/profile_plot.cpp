// The picture of a run: the LOD profile along the genome, thresholds, peaks and their labels.
#include "report/profile_plot.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "report/effect_text.h"
#include "report/nice_scale.h"
#include "report/page_text.h"

namespace lodscan::report_tool {

namespace {

constexpr Colour WHITE{1, 1, 1};
constexpr Colour PROFILE_COLOUR{0.12, 0.31, 0.60};
constexpr Colour FIVE_COLOUR{0.75, 0.22, 0.17};
constexpr Colour TEN_COLOUR{0.84, 0.54, 0.06};
constexpr Colour ONE_COLOUR{0.45, 0.12, 0.38};
constexpr Colour FINE_COLOUR{0.20, 0.20, 0.35};
constexpr Colour SUPPORT_COLOUR{0.95, 0.61, 0.07, 0.22};
constexpr Colour PANEL_COLOURS[] = {{0.957, 0.965, 0.973}, {0.918, 0.933, 0.949}};
constexpr Colour FIXED_PANEL_COLOUR{0.980, 0.957, 0.910};
constexpr Colour FIXED_GENE_COLOUR{0.40, 0.26, 0.13};
constexpr Colour PANEL_EDGE{0.60, 0.65, 0.69};
constexpr Colour RUG_COLOUR{0.60, 0.60, 0.60};  // opaque: however dense, never darker than this
constexpr double CM_TICK_SPACING = 36;  // pixels at least between cM tick values
constexpr double RUG_HEIGHT = 6;        // the marker rug just below the panels
constexpr double RUG_WIDTH = 0.6;
constexpr double CM_TICK_TOP = RUG_HEIGHT + 1;  // below the panels' bottom edge
constexpr double CM_TICK_LENGTH = 4;
constexpr double CM_VALUE_TOP = CM_TICK_TOP + CM_TICK_LENGTH + 2;
constexpr double CAPTION_TOP = CM_VALUE_TOP + 19;
constexpr double AXIS_TITLE_TOP = CAPTION_TOP + 25;
constexpr double VALUE_OVERHANG = 3;  // a cM value may reach this far beyond its panel
constexpr double LABEL_SPACING = 2;  // pixels at least between the threshold labels
constexpr double PEAK_RADIUS = 4.5;

std::string Plural(size_t n, const char* one, const char* many) { return fmt::format("{} {}", n, n == 1 ? one : many); }

std::string ThresholdNote(const Analysis& a) {
  if (a.fixedGenes)
    return a.fixedGenesLod ? "LODs given the fixed genes; no permutation thresholds with fixed genes"
                           : "LODs of the fixed genes and a scanned gene against no QTL; no thresholds";
  const size_t n = a.thresholds.permutations;
  if (n == 0) return a.scope == ThresholdScope::Genome ? "no permutations, so no genome-wide thresholds" : "no permutations, so no thresholds";
  const std::string over = a.scope == ThresholdScope::Genome ? "" : "over the chosen chromosomes ";
  if (!a.thresholds.Lowest())
    return fmt::format("{}: too few for a threshold {}at these levels", Plural(n, "permutation", "permutations"), over);
  if (a.provisional) {
    const std::string of = a.stopped->asked ? fmt::format("{} of {}", n, *a.stopped->asked) : std::to_string(n);
    return fmt::format("provisional thresholds {}from {} permutations: the run stopped", over, of);
  }
  return fmt::format("thresholds {}from {}", over, Plural(n, "permutation", "permutations"));
}

std::string Subtitle(const std::string& file, const Analysis& a) {
  std::string text = fmt::format("{}: {} in {}", file, Plural(a.PositionCount(), "position", "positions"),
                                 Plural(a.groups.size(), "group", "groups"));
  if (a.chosen) text += fmt::format(" (of {} scanned)", a.scannedGroups);
  return text + "; " + ThresholdNote(a);
}

void DrawLegend(Scene& scene, TextsPlaced& texts, const Analysis& a, const Page& page) {
  double x = page.Left();
  const double y = 62;
  enum class Swatch { Circle, Box, Line, None };
  auto entry = [&](const Colour& fill, const std::string& what, Swatch swatch) {
    const SceneText t = Text("legend", what, 12, swatch == Swatch::None ? x - 5 : x + 10, y, Align::Left);
    if (t.left + t.width > page.width - 4) return;  // a narrow page shows the entries that fit
    if (swatch == Swatch::Box) scene.items.emplace_back(SceneRect{"legend", x - 5, y, 12, 14, fill, {}, 0});
    if (swatch == Swatch::Circle) scene.items.emplace_back(SceneCircle{"legend", x, y + 7, PEAK_RADIUS, fill, INK, 1.2});
    if (swatch == Swatch::Line) scene.items.emplace_back(SceneLine{"legend", x, y, x, y + 14, 1.5, fill, {4, 2}});
    texts.Add(scene, t);
    x = t.left + t.width + 22;
  };
  const bool tested = a.thresholds.permutations > 0;
  if (!tested) {
    entry(WHITE, "peak of a group", Swatch::Circle);
  } else {
    const std::string provisional = a.provisional ? "provisional " : "";
    const std::string wanted = a.scope == ThresholdScope::Genome
                                   ? "peak with " + provisional + "genome-wide p \u2264 0.05"
                                   : "peak with " + provisional + "p \u2264 0.05 over the chosen chromosomes";
    entry(FIVE_COLOUR, wanted, Swatch::Circle);
    entry(WHITE, "other group peak", Swatch::Circle);
    entry(SUPPORT_COLOUR, IntervalName(a.interval) + " of a peak with p \u2264 0.05", Swatch::Box);
  }
  if (!a.fixed.empty()) entry(FIXED_GENE_COLOUR, "fixed gene (its group not scanned)", Swatch::Line);
  if (a.provisional) {
    const size_t n = a.thresholds.permutations;
    entry(INK, a.stopped->asked ? fmt::format("stopped after {} of {} permutations", n, *a.stopped->asked)
                                : fmt::format("stopped after {} permutations", n),
          Swatch::None);
  }
}

void DrawPanelBackground(Scene& scene, const Panel& p, const PlotFrame& f, size_t index) {
  const Page& page = f.page;
  const Colour fill = p.fixed != nullptr ? FIXED_PANEL_COLOUR : PANEL_COLOURS[index % 2];
  scene.items.emplace_back(SceneRect{"panel", p.left, page.Top(), p.right - p.left, page.Bottom() - page.Top(), fill,
                                     PANEL_EDGE, 0.8});
  for (double lod : TicksWithin(f.lodLow, f.lodHigh, f.lodStep)) {
    scene.items.emplace_back(SceneLine{"grid", p.left, f.Y(lod), p.right, f.Y(lod), 1.0, WHITE, {}});
  }
}

void DrawLodAxis(Scene& scene, TextsPlaced& texts, const PlotFrame& f, const char* name) {
  const Page& page = f.page;
  for (double lod : TicksWithin(f.lodLow, f.lodHigh, f.lodStep)) {
    scene.items.emplace_back(SceneLine{"tick", page.Left() - 5, f.Y(lod), page.Left(), f.Y(lod), 1.0, INK, {}});
    SceneText t = Text("lod-tick", fmt::format("{:.{}f}", lod, f.lodStep < 1 ? 1 : 0), 12, page.Left() - 8, 0,
                       Align::Right);
    t.top = f.Y(lod) - t.height / 2;
    texts.AddIfFree(scene, t, 0);
  }
  const SceneText flat = Text("axis", name, 14, 0, 0, Align::Left);
  SceneText turned = flat;
  turned.upright = false;
  turned.width = flat.height;
  turned.height = flat.width;
  turned.left = 16;
  turned.top = (page.Top() + page.Bottom()) / 2 - turned.height / 2;
  texts.Add(scene, turned);
}

std::string CmText(double cm, double step) { return fmt::format("{:.{}f}", cm, step < 1 ? 1 : 0); }

SceneText CmValue(double cm, double step, const Panel& p, const Page& page) {
  return Text("cm-tick", CmText(cm, step), 11, p.X(cm), page.Bottom() + CM_VALUE_TOP, Align::Centre);
}

bool WithinPanel(const SceneText& t, const Panel& p) {
  return t.left >= p.left - VALUE_OVERHANG && t.left + t.width <= p.right + VALUE_OVERHANG;
}

void AddCmTick(Scene& scene, const Panel& p, const Page& page, double cm) {
  const double top = page.Bottom() + CM_TICK_TOP;
  scene.items.emplace_back(SceneLine{"tick", p.X(cm), top, p.X(cm), top + CM_TICK_LENGTH, 1.0, INK, {}});
}

// Tick values on every panel: those of a step that keeps them CM_TICK_SPACING apart, each
// within its panel (so that "100" at a panel's end and "0" at the next one's start never
// read as one number); a panel too narrow for any of them gets one value of a finer step.
void DrawCmAxes(Scene& scene, TextsPlaced& texts, const PlotFrame& f) {
  const Page& page = f.page;
  for (const Panel& p : f.panels) {
    const double step = NiceStepAtLeast(CM_TICK_SPACING / p.scale);
    bool placed = false;
    for (double cm : TicksWithin(p.from, p.to, step)) {
      AddCmTick(scene, p, page, cm);
      const SceneText t = CmValue(cm, step, p, page);
      if (WithinPanel(t, p) && texts.Free(BoxOf(t), TEXT_GAP)) {
        texts.Add(scene, t);
        placed = true;
      }
    }
    for (double finer = step; !placed && p.to > p.from && (finer = NiceStepAtLeast(finer * 0.45)) >= (p.to - p.from) / 8;) {
      for (double cm : TicksWithin(p.from, p.to, finer)) {
        const SceneText t = CmValue(cm, finer, p, page);
        if (!WithinPanel(t, p) || !texts.Free(BoxOf(t), TEXT_GAP)) continue;
        AddCmTick(scene, p, page, cm);
        texts.Add(scene, t);
        placed = true;
        break;
      }
    }
  }
  for (const Panel& p : f.panels) {
    texts.AddIfFree(scene, Text("caption", p.caption, 14, (p.left + p.right) / 2, page.Bottom() + CAPTION_TOP,
                                Align::Centre, true));
  }
}

// The markers as a light rug below the panels: however dense, it hides nothing of the profile.
void DrawMarkers(Scene& scene, const Panel& p, const PlotFrame& f, const MarkerMap& map) {
  if (p.mapGroup == nullptr) return;
  const double top = f.page.Bottom() + 1;
  for (size_t k = p.mapGroup->first; k <= p.mapGroup->last; ++k) {
    const double x = p.X(map.PositionOf(k));
    scene.items.emplace_back(SceneLine{"marker", x, top, x, top + RUG_HEIGHT, RUG_WIDTH, RUG_COLOUR, {}});
  }
}

// A fixed gene: a dashed line at its position, named along it where there is room.
void DrawFixedGenes(Scene& scene, TextsPlaced& texts, const Panel& p, const PlotFrame& f) {
  if (p.fixed == nullptr) return;
  const Page& page = f.page;
  for (const FixedGene& gene : p.fixed->genes) {
    const double x = p.X(gene.position);
    scene.items.emplace_back(SceneLine{"fixed-gene", x, page.Top(), x, page.Bottom(), 1.5, FIXED_GENE_COLOUR, {4, 2}});
    const SceneText flat = Text("fixed-label", fmt::format("fixed gene at {:.1f} cM", gene.position), 11, 0, 0,
                                Align::Left, false, FIXED_GENE_COLOUR);
    SceneText turned = flat;
    turned.upright = false;
    turned.halo = true;
    turned.width = flat.height;
    turned.height = flat.width;
    turned.left = x + 3;
    turned.top = page.Top() + 6;
    if (turned.top + turned.height < page.Bottom() - 2) texts.AddIfFree(scene, turned, 2);
  }
}

// The interval of a peak with p <= SIGNIFICANCE (none without permutations).
void DrawSupport(Scene& scene, const Panel& p, const PlotFrame& f) {
  if (p.report == nullptr || !p.report->significant) return;
  const GroupReport& g = *p.report;
  const double left = p.X(g.peak.from), right = p.X(g.peak.to);
  scene.items.emplace_back(SceneRect{"support", left, f.page.Top(), std::max(right - left, 1.0),
                                     f.page.Bottom() - f.page.Top(), SUPPORT_COLOUR, {}, 0});
}

void DrawProfile(Scene& scene, const Panel& p, const PlotFrame& f) {
  if (p.report == nullptr) return;
  ScenePath path{"profile", {}, 1.8, PROFILE_COLOUR};
  for (const ScanPoint& point : p.report->scan->points) {
    path.xy.push_back(p.X(point.position));
    path.xy.push_back(f.Y(point.lod));
  }
  scene.items.emplace_back(std::move(path));
}

struct ThresholdMark {
  std::string percent;
  double lod;
  Colour colour;
  std::vector<double> dashes;
};

// A level's colour by its size, so that 5% is drawn alike whatever else is asked; levels
// of one colour differ in their dashes.
Colour LevelColour(const AlphaLevel& alpha) {
  const double value = alpha.Value();
  if (value >= 0.1) return TEN_COLOUR;
  if (value >= 0.05) return FIVE_COLOUR;
  if (value >= 0.01) return ONE_COLOUR;
  return FINE_COLOUR;
}

std::vector<double> LevelDashes(const AlphaLevel& alpha, size_t index) {
  const double value = alpha.Value();
  if (alpha == PercentLevel(10)) return {3, 3};
  if (alpha == PercentLevel(5)) return {7, 4};
  if (alpha == PercentLevel(1)) return {12, 3, 2, 3};
  const std::vector<double> others[] = {{5, 3}, {9, 3, 3, 3}, {2, 2}};
  return others[(index + (value >= 0.05 ? 0 : 1)) % 3];
}

// Stacks texts that would touch, each cluster of them spread evenly about their places: the
// mean of their tops stays the mean of the tops asked. Clusters that then touch merge.
void SpreadApart(std::vector<SceneText>& labels) {
  std::stable_sort(labels.begin(), labels.end(), [](const SceneText& a, const SceneText& b) { return a.top < b.top; });
  struct Cluster {
    size_t first, last;  // labels first..last
    double wanted;       // the sum of their tops asked
    double top;
  };
  const auto height = [&](const Cluster& c) {
    double h = 0;
    for (size_t k = c.first; k <= c.last; ++k) h += labels[k].height + LABEL_SPACING;
    return h - LABEL_SPACING;
  };
  std::vector<Cluster> clusters;
  for (size_t i = 0; i < labels.size(); ++i) {
    clusters.push_back({i, i, labels[i].top, labels[i].top});
    while (clusters.size() >= 2) {
      Cluster& before = clusters[clusters.size() - 2];
      const Cluster& last = clusters.back();
      if (before.top + height(before) + LABEL_SPACING <= last.top) break;
      before.last = last.last;
      before.wanted += last.wanted;
      clusters.pop_back();
      double offsets = 0, offset = 0;  // of each label's top from the cluster's
      for (size_t k = before.first; k <= before.last; ++k) {
        offsets += offset;
        offset += labels[k].height + LABEL_SPACING;
      }
      before.top = (before.wanted - offsets) / static_cast<double>(before.last - before.first + 1);
    }
  }
  for (const Cluster& c : clusters) {
    double top = c.top;
    for (size_t k = c.first; k <= c.last; ++k) {
      labels[k].top = top;
      top += labels[k].height + LABEL_SPACING;
    }
  }
}

// Labels sit at the right of their lines, pushed apart where the lines lie close.
void DrawThresholds(Scene& scene, TextsPlaced& texts, const Thresholds& t, const PlotFrame& f) {
  std::vector<ThresholdMark> marks;
  for (size_t k = 0; k < t.levels.size(); ++k) {
    const Threshold& level = t.levels[k];
    if (level.lod) marks.push_back({level.alpha.Percent(), *level.lod, LevelColour(level.alpha), LevelDashes(level.alpha, k)});
  }
  std::vector<SceneText> labels;
  for (const ThresholdMark& m : marks) {
    scene.items.emplace_back(
        SceneLine{"threshold", f.page.Left(), f.Y(m.lod), f.page.Right(), f.Y(m.lod), 1.5, m.colour, m.dashes});
    SceneText label = Text("threshold-label", fmt::format("{}%: LOD {:.2f}", m.percent, m.lod), 12,
                           f.page.Right() + 6, 0, Align::Left, false, m.colour);
    label.top = f.Y(m.lod) - label.height / 2;
    labels.push_back(label);
  }
  SpreadApart(labels);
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

// A peak's label: its LOD and position, under it the nearest marker and, from the effects
// table, the effect there with its unit; both centred on `x` with their top at `top`.
std::vector<SceneText> PeakLabel(const GroupReport& g, double x, double top) {
  std::vector<SceneText> lines;
  lines.push_back(Text("peak-label", PeakText(g), 11, x, top, Align::Centre));
  std::string marker = g.nearestMarker.empty() ? "marker " + std::to_string(g.peak.marker) : g.nearestMarker;
  if (g.effect != nullptr && g.effect->effect) {
    const std::string unit = UnitWords(*g.effect);
    marker += " " + EffectText(*g.effect, 1) + (unit.empty() ? "" : " " + unit);
  }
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

// The lines of the profiles and fixed genes and the peaks' circles, so that a label can be kept off them.
class Drawn {
 public:
  explicit Drawn(const Scene& scene) {
    for (const ScenePath* path : scene.All<ScenePath>("profile"))
      for (size_t k = 0; k + 1 < path->xy.size(); k += 2)
        segments_.push_back({path->xy[k], path->xy[k + 1], path->xy[std::min(k + 2, path->xy.size() - 2)],
                             path->xy[std::min(k + 3, path->xy.size() - 1)]});
    for (const SceneLine* l : scene.All<SceneLine>("fixed-gene")) segments_.push_back({l->x1, l->y1, l->x2, l->y2});
    for (const SceneCircle* c : scene.All<SceneCircle>("peak"))
      circles_.push_back({c->x - c->radius, c->y - c->radius, c->x + c->radius, c->y + c->radius});
  }

  bool Clear(const Box& box) const {
    for (const Box& c : circles_)
      if (Overlap(box, c)) return false;
    return std::none_of(segments_.begin(), segments_.end(), [&](const std::array<double, 4>& s) { return Crosses(s, box); });
  }

 private:
  // Whether the segment (x1, y1) - (x2, y2) meets the box: the part of it within the box's
  // x range, clipped, and its y range there.
  static bool Crosses(const std::array<double, 4>& s, const Box& b) {
    const auto [x1, y1, x2, y2] = s;
    if (std::max(x1, x2) < b.left || std::min(x1, x2) > b.right) return false;
    double t0 = 0, t1 = 1;
    if (x2 != x1) {
      const double ta = (b.left - x1) / (x2 - x1), tb = (b.right - x1) / (x2 - x1);
      t0 = std::max(0.0, std::min(ta, tb));
      t1 = std::min(1.0, std::max(ta, tb));
    }
    const double ya = y1 + (y2 - y1) * t0, yb = y1 + (y2 - y1) * t1;
    return std::max(ya, yb) >= b.top && std::min(ya, yb) <= b.bottom;
  }

  std::vector<std::array<double, 4>> segments_;
  std::vector<Box> circles_;
};

// Places the label near the peak where it overlaps no text placed before and stays in the
// plot, off the profiles and peaks where it can: above, above to either side, then
// higher, then below.
void DrawPeakLabel(Scene& scene, TextsPlaced& texts, const Drawn& drawn, const Panel& p, const PlotFrame& f,
                   const GroupReport& g) {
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
  // Off the profiles where such a place is near; else anywhere off the texts.
  for (const bool clear : {true, false}) {
    for (const auto& [dx, dy] : offsets) {
      const double centre = std::clamp(x + dx, page.Left() + halfWidth + 2, page.Right() - halfWidth - 2);
      const std::vector<SceneText> lines = PeakLabel(g, centre, y + dy);
      const Box box = BlockBox(lines);
      if (box.top < page.Top() + 2 || box.bottom > page.Bottom() - 2) continue;
      if (!texts.Free(box, 4) || (clear && !drawn.Clear(box))) continue;
      for (const SceneText& t : lines) texts.Add(scene, t);
      return;
    }
  }
  // No free place: the label is left out (the summary and the tables still give the peak).
}

void DrawPanels(Scene& scene, TextsPlaced& texts, const PlotFrame& f, const MarkerMap* map, const Analysis& a) {
  for (size_t i = 0; i < f.panels.size(); ++i) DrawPanelBackground(scene, f.panels[i], f, i);
  for (const Panel& p : f.panels) DrawSupport(scene, p, f);
  if (map != nullptr) {
    for (const Panel& p : f.panels) DrawMarkers(scene, p, f, *map);
  }
  DrawCmAxes(scene, texts, f);
  for (const Panel& p : f.panels) DrawProfile(scene, p, f);
  DrawThresholds(scene, texts, a.thresholds, f);
  for (const Panel& p : f.panels) DrawFixedGenes(scene, texts, p, f);
  std::vector<const Panel*> scanned;
  for (const Panel& p : f.panels)
    if (p.report != nullptr) scanned.push_back(&p);
  for (const Panel* p : scanned) DrawPeak(scene, *p, f, *p->report);
  // The highest peaks choose their places first.
  std::stable_sort(scanned.begin(), scanned.end(),
                   [](const Panel* l, const Panel* r) { return l->report->peak.lod > r->report->peak.lod; });
  const Drawn drawn(scene);
  for (const Panel* p : scanned) {
    if (p->report->labelled) DrawPeakLabel(scene, texts, drawn, *p, f, *p->report);
  }
}

}  // namespace

Scene DrawProfilePlot(const ResultFile& result, const MarkerMap* map, const Analysis& analysis,
                      const std::string& title, const Page& page) {
  const PlotFrame frame = LayOutPlot(map, analysis, page);
  Scene scene;
  scene.width = page.width;
  scene.height = page.height;
  TextsPlaced texts;
  DrawTitles(scene, texts, title, Subtitle(result.file, analysis), page);
  DrawLegend(scene, texts, analysis, page);
  DrawPanels(scene, texts, frame, map, analysis);
  DrawLodAxis(scene, texts, frame, analysis.fixedGenesLod.has_value() ? "LOD given the fixed genes" : "LOD score");
  const char* axis = !analysis.manifestFile.empty()             ? "Chromosome and position (cM)"
                     : map != nullptr ? "Linkage group (label in the data file) and position (cM)"
                                      : "Scanned group and position (cM)";
  texts.Add(scene, Text("axis", axis, 14, (page.Left() + page.Right()) / 2, page.Bottom() + AXIS_TITLE_TOP, Align::Centre));
  return scene;
}

}  // namespace lodscan::report_tool
