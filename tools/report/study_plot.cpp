// The map of a run of many traits: each peak shown as a point at its genome position against its trait, or against the trait's own position.
#include "report/study_plot.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "report/lod_colours.h"
#include "report/nice_scale.h"
#include "report/page_text.h"
#include "report/text_measure.h"

namespace lodscan::report_tool {

namespace {

constexpr Colour PANEL_COLOURS[] = {{0.957, 0.965, 0.973}, {0.918, 0.933, 0.949}};
constexpr Colour PANEL_EDGE{0.60, 0.65, 0.69};
constexpr Colour DIAGONAL_COLOUR{0.40, 0.47, 0.55};
constexpr double TICK_LENGTH = 6;
constexpr double CAPTION_TOP = TICK_LENGTH + 4;  // below the plot
constexpr double AXIS_TITLE_TOP = CAPTION_TOP + 26;
constexpr double NAME_ROW = 11;            // units a trait's row needs for its name
constexpr double NAME_SIZE = 9;
constexpr double NAME_LEFT = 34;           // the traits' names and values begin right of the axis title
constexpr double NAME_GAP = 8;             // between them and the plot
constexpr double LONGEST_NAME_ROOM = 170;  // the widest the names' margin grows
constexpr double TRAIT_TICK_SPACING = 36;  // units at least between trait values
constexpr double SMALLEST_POINT = 1.2, LARGEST_POINT = 3.5, POINT_SHARE = 0.45;  // radius: of a trait's row
constexpr double KEY_LEFT = 22, KEY_WIDTH = 14, KEY_HEIGHT = 240, KEY_TOP = 24;  // from the plot's right and top
constexpr int KEY_STRIPS = 96;

std::string Plural(size_t n, const char* one, const char* many) { return fmt::format("{} {}", n, n == 1 ? one : many); }

bool WithPositions(const Study& s) { return !s.files.positions.file.empty(); }

// The panels of an axis, one per group, and the group each stands for.
struct Axis {
  std::vector<Panel> panels;
  std::vector<int> groups;

  const Panel* Of(int group) const {
    for (size_t k = 0; k < groups.size(); ++k)
      if (groups[k] == group) return &panels[k];
    return nullptr;
  }
};

Axis GroupAxis(const Study& s, bool shownOnly, double from, double to) {
  Axis axis;
  for (const StudyGroup& g : s.groups) {
    if (shownOnly && !s.Shown(g.group)) continue;
    Panel p;
    p.caption = g.caption.empty() ? "group " + std::to_string(g.group) : g.caption;
    p.from = g.from;
    p.to = g.to;
    p.mapGroup = g.mapGroup;
    axis.panels.push_back(p);
    axis.groups.push_back(g.group);
  }
  PlacePanels(axis.panels, from, to);
  return axis;
}

// Where everything goes: the chromosomes along x, the traits (or the chromosomes) along y.
struct Frame {
  Page page;
  Axis x;
  Axis y;  // with trait positions: placed from the plot's top down, drawn mirrored (the first group at the bottom)
  size_t traits = 0;
  bool names = false;  // every trait's row has room for its name

  // Dividing by at least 1 keeps a study with no traits from dividing by zero; the plot's height
  // is shared evenly among the traits' rows.
  double RowHeight() const { return (page.Bottom() - page.Top()) / static_cast<double>(std::max<size_t>(traits, 1)); }
  // Rank 0 sits at the bottom, centred in its row. Example: top 100, bottom 1100, 4 traits give
  // rows 250 high, so rank 0 lies at 1100 − 125 = 975.
  double TraitY(size_t rank) const { return page.Bottom() - (static_cast<double>(rank) + 0.5) * RowHeight(); }
  // Reflects y about the plot's middle, so y panels placed from the top down are drawn from the
  // bottom up. Example: top 100, bottom 1100 maps 200 to 1000.
  double Mirror(double y) const { return page.Top() + page.Bottom() - y; }
  // The cM is clamped into the panel's range first, so a position past the chromosome's ends lands
  // on its edge rather than in a neighbour's block.
  double PositionY(const Panel& row, double cM) const { return Mirror(row.X(std::clamp(cM, row.from, row.to))); }
  // Example: rows 2 units high give 0.9, raised to SMALLEST_POINT 1.2; rows 200 high give 90, cut
  // to LARGEST_POINT 3.5.
  double PointRadius() const { return std::clamp(RowHeight() * POINT_SHARE, SMALLEST_POINT, LARGEST_POINT); }
};

Frame LayOut(const Study& s, Page page) {
  Frame f;
  f.traits = s.traits.size();
  const bool positions = WithPositions(s);
  // Names are shown only without trait positions, and only when each row is at least NAME_ROW
  // high. Example: a plot 900 high with 100 traits gives rows of 9, too small, so ticks are drawn
  // instead.
  f.names = !positions && (page.Bottom() - page.Top()) / static_cast<double>(std::max<size_t>(f.traits, 1)) >= NAME_ROW;
  if (f.names) {
    double widest = 0;
    for (const StudyTrait& t : s.traits) widest = std::max(widest, MeasureText(t.name, NAME_SIZE, false).width);
    // The left margin widens to fit the widest name plus its gaps, never narrower than the page's
    // own margin and never wider than LONGEST_NAME_ROOM; names still too wide are fitted when
    // drawn.
    page.leftMargin = std::clamp(widest + NAME_LEFT + NAME_GAP + 2, page.leftMargin, LONGEST_NAME_ROOM);
  }
  // The page is stored after the margin change, so both axes below are placed inside the widened
  // margin.
  f.page = page;
  // Along x only the chromosomes chosen with --chr get panels; the position axis along y keeps
  // every group.
  f.x = GroupAxis(s, true, page.Left(), page.Right());
  if (positions) f.y = GroupAxis(s, false, page.Top(), page.Bottom());
  return f;
}

std::string Title(const Study& s) {
  return fmt::format("Peaks of {}{}", Plural(s.traits.size(), "trait", "traits"),
                     WithPositions(s) ? " against their own positions" : "");
}

std::string Subtitle(const Study& s, size_t drawn) {
  const std::string peaks = Plural(drawn, "peak", "peaks");
  std::string text = s.files.resultFile + ": ";
  switch (s.test) {
    case StudyTest::Tested:
      text += fmt::format("{} at or above each trait's own {}5% threshold ({} permutations{})", peaks,
                          s.provisional ? "provisional " : "", s.permutations,
                          s.scope == ThresholdScope::Genome ? "" : ", over the chosen chromosomes");
      break;
    case StudyTest::TooFewPermutations:
      text += fmt::format("{} with LOD at or above the run's least, not tested ({}: too few for a 5% threshold)", peaks,
                          Plural(s.permutations, "permutation", "permutations"));
      break;
    case StudyTest::NoPermutations:
      text += fmt::format("{} with LOD at or above the run's least, not tested (no permutations)", peaks);
      break;
  }
  // Only peaks that got a point are counted as drawn, so the difference from `shown` is reported
  // as peaks left out.
  if (WithPositions(s) && drawn < s.shown.size())
    text += fmt::format("; {} of traits without a position not shown", Plural(s.shown.size() - drawn, "peak", "peaks"));
  return text;
}

void DrawBackground(Scene& scene, const Frame& f) {
  const Page& page = f.page;
  // Without a position axis, each chromosome is one full-height column, shaded alternately.
  if (f.y.panels.empty()) {
    for (size_t i = 0; i < f.x.panels.size(); ++i) {
      const Panel& p = f.x.panels[i];
      scene.items.emplace_back(SceneRect{"panel", p.left, page.Top(), p.right - p.left, page.Bottom() - page.Top(),
                                         PANEL_COLOURS[i % 2], PANEL_EDGE, 0.6});
    }
    // With a row for each trait's name, a line along each row leads from the name to its peaks.
    if (f.names)
      for (size_t rank = 0; rank < f.traits; ++rank)
        scene.items.emplace_back(SceneLine{"grid", page.Left(), f.TraitY(rank), page.Right(), f.TraitY(rank), 1.0,
                                           Colour{1, 1, 1}, {}});
    return;
  }
  // With positions, every pair of x and y chromosomes gets a block, checkered by (i + j) % 2.
  // Because y is mirrored, a block's top is Mirror(q.right).
  for (size_t i = 0; i < f.x.panels.size(); ++i) {
    const Panel& p = f.x.panels[i];
    for (size_t j = 0; j < f.y.panels.size(); ++j) {
      const Panel& q = f.y.panels[j];
      scene.items.emplace_back(SceneRect{"panel", p.left, f.Mirror(q.right), p.right - p.left, q.right - q.left,
                                         PANEL_COLOURS[(i + j) % 2], PANEL_EDGE, 0.4});
      // Only a chromosome's block with itself gets the dashed diagonal, from its start to its end
      // on both axes. A cis peak falls near this line.
      if (f.x.groups[i] != f.y.groups[j]) continue;
      scene.items.emplace_back(SceneLine{"diagonal", p.X(p.from), f.PositionY(q, q.from), p.X(p.to), f.PositionY(q, q.to),
                                         0.8, DIAGONAL_COLOUR, {3, 3}});
    }
  }
}

// Ticks at the chromosomes' boundaries and their names below the plot.
void DrawGroupAxisBelow(Scene& scene, TextsPlaced& texts, const Frame& f) {
  const double bottom = f.page.Bottom();
  for (const Panel& p : f.x.panels) {
    for (double x : {p.left, p.right})
      scene.items.emplace_back(SceneLine{"boundary", x, bottom, x, bottom + TICK_LENGTH, 1.0, INK, {}});
  }
  for (const Panel& p : f.x.panels) {
    const SceneText caption = Text("caption", p.caption, 12, (p.left + p.right) / 2, bottom + CAPTION_TOP, Align::Centre, true);
    // A caption is drawn only when it fits its panel's width plus TEXT_GAP, and only where no text
    // already placed lies; narrow chromosomes go unnamed.
    if (caption.width <= p.right - p.left + TEXT_GAP) texts.AddIfFree(scene, caption, 4);
  }
  texts.Add(scene, Text("axis", "Peak position (chromosome)", 14, (f.page.Left() + f.page.Right()) / 2,
                        bottom + AXIS_TITLE_TOP, Align::Centre));
}

// The title is measured lying flat, then its width and height are swapped so that its box stands
// upright, 16 units from the left and centred on the plot's height.
SceneText Turned(const std::string& name, const Page& page) {
  const SceneText flat = Text("axis", name, 14, 0, 0, Align::Left);
  SceneText turned = flat;
  turned.upright = false;
  turned.width = flat.height;
  turned.height = flat.width;
  turned.left = 16;
  turned.top = (page.Top() + page.Bottom()) / 2 - turned.height / 2;
  return turned;
}

// The smallest of 1, 2 and 5 times a power of ten that is at least `least` (and at least 1).
size_t WholeStep(double least) {
  // Example: least 3.6 tries 1, 2 and 5, and returns 5; least 18 goes on to 10 and 20, and returns
  // 20; least 0.3 returns 1.
  for (size_t power = 1;; power *= 10)
    for (size_t factor : {1, 2, 5})
      if (static_cast<double>(factor * power) >= least) return factor * power;
}

void DrawTraitAxis(Scene& scene, TextsPlaced& texts, const Study& s, const Frame& f) {
  const Page& page = f.page;
  const auto value = [&](const char* role, const std::string& text, double size, double y) {
    // Each value is fitted into the room between the axis title and the plot, then right-aligned
    // NAME_GAP left of the plot. It is skipped where it would overlap text already placed.
    SceneText t = Fitted(Text(role, text, size, 0, 0, Align::Left), page.Left() - NAME_GAP - NAME_LEFT);
    t.left = page.Left() - NAME_GAP - t.width;
    t.top = y - t.height / 2;
    texts.AddIfFree(scene, t, 0);
  };
  if (f.names) {
    for (size_t rank = 0; rank < s.traits.size(); ++rank) value("trait-name", s.traits[rank].name, NAME_SIZE, f.TraitY(rank));
    texts.Add(scene, Turned("Trait", page));
    return;
  }
  // The step keeps ticks at least TRAIT_TICK_SPACING apart. Example: rows 2 units high need 18
  // rows between ticks, so the step is 20.
  const size_t step = WholeStep(TRAIT_TICK_SPACING / f.RowHeight());
  // Ranks here count from 1, so the tick for rank 20 marks the trait at index 19. The tick's label
  // is the trait's data file column, or this rank when the column is not known (0).
  for (size_t rank = step; rank <= s.traits.size(); rank += step) {
    const double y = f.TraitY(rank - 1);
    scene.items.emplace_back(SceneLine{"tick", page.Left() - 5, y, page.Left(), y, 1.0, INK, {}});
    const int64_t column = s.traits[rank - 1].column;
    value("trait-tick", std::to_string(column > 0 ? static_cast<size_t>(column) : rank), 11, y);
  }
  // The axis title claims data file columns only when every trait has one; otherwise the labels
  // may be ranks.
  const bool columns = std::all_of(s.traits.begin(), s.traits.end(), [](const StudyTrait& t) { return t.column > 0; });
  texts.Add(scene, Turned(columns ? "Trait (its column in the data file)" : "Trait (in the run's order)", page));
}

// With trait positions: the chromosomes up the left side, ticks at their boundaries.
void DrawPositionAxis(Scene& scene, TextsPlaced& texts, const Frame& f) {
  const Page& page = f.page;
  for (const Panel& q : f.y.panels) {
    for (double y : {f.Mirror(q.left), f.Mirror(q.right)})
      scene.items.emplace_back(SceneLine{"boundary", page.Left() - TICK_LENGTH, y, page.Left(), y, 1.0, INK, {}});
  }
  for (const Panel& q : f.y.panels) {
    SceneText t = Fitted(Text("caption", q.caption, 11, 0, 0, Align::Left, true), page.Left() - NAME_GAP - NAME_LEFT);
    t.left = page.Left() - NAME_GAP - t.width;
    t.top = f.Mirror((q.left + q.right) / 2) - t.height / 2;
    // A chromosome's name is shown only when its height fits within its block plus 2 units.
    if (t.height <= q.right - q.left + 2) texts.AddIfFree(scene, t, 0);
  }
  texts.Add(scene, Turned("Trait's own position (chromosome)", page));
}

struct Point {
  double x, y, lod;
};

std::vector<Point> Points(const Study& s, const Frame& f) {
  std::vector<Point> points;
  for (size_t r : s.shown) {
    const StudyPeakReport& report = s.rows[r];
    const StudyPeak& peak = s.Peak(report);
    // A peak on a chromosome not on the x axis (not chosen) gets no point.
    const Panel* column = f.x.Of(peak.group);
    if (column == nullptr) continue;
    const double x = column->X(std::clamp(peak.position, column->from, column->to));
    if (f.y.panels.empty()) {
      points.push_back({x, f.TraitY(report.trait), peak.lod});
      continue;
    }
    const StudyTrait& t = s.TraitOf(report);
    // A trait whose position group is 0, or whose group is not on the axis, is left out. A group
    // other than 0 is taken to mean that `position` is set.
    const Panel* row = t.positionGroup != 0 ? f.y.Of(t.positionGroup) : nullptr;
    if (row != nullptr) points.push_back({x, f.PositionY(*row, t.position->cM), peak.lod});
  }
  // Sorting by ascending LOD puts the strongest peaks last, so they are drawn over the weaker
  // ones. The sort is stable, so equal LODs keep the peaks table's order.
  std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.lod < b.lod; });
  return points;
}

void DrawPoints(Scene& scene, const std::vector<Point>& points, const LodColours& colours, double radius) {
  for (const Point& p : points) {
    const Colour c = colours.Of(p.lod);
    scene.items.emplace_back(SceneCircle{"peak", p.x, p.y, radius, c, c, 0});
  }
}

std::string LodText(double lod) { return fmt::format("{:g}", lod); }

// The colour key right of the plot: strips from the lowest LOD (bottom) to the highest.
void DrawKey(Scene& scene, TextsPlaced& texts, const LodColours& colours, const Page& page) {
  const double left = page.Right() + KEY_LEFT, top = page.Top() + KEY_TOP;
  // The key is KEY_HEIGHT tall, or 60% of the space below its top on short pages.
  const double height = std::min(KEY_HEIGHT, (page.Bottom() - top) * 0.6);
  texts.Add(scene, Text("key-title", "LOD", 12, left, page.Top(), Align::Left, true));
  const double strip = height / KEY_STRIPS;
  // The highest strip first, each reaching down to the bottom under those drawn after it: no seam shows.
  for (int k = KEY_STRIPS - 1; k >= 0; --k) {
    // Each strip takes the colour at its own centre, so the key's ends are half a strip in from
    // the extreme LODs.
    const Colour c = colours.AtShare((k + 0.5) / KEY_STRIPS);
    scene.items.emplace_back(SceneRect{"key", left, top + height - (k + 1) * strip, KEY_WIDTH, (k + 1) * strip, c, {}, 0});
  }
  // The frame has a fully transparent fill, so only its edge is drawn over the strips.
  scene.items.emplace_back(SceneRect{"key-frame", left, top, KEY_WIDTH, height, {0, 0, 0, 0}, PANEL_EDGE, 0.6});
  const auto mark = [&](double lod, const std::string& text) {
    // Share 0 lies at the key's bottom and share 1 at its top, so y falls as the LOD rises.
    const double y = top + height * (1 - colours.Share(lod));
    SceneText t = Text("key-value", text, 11, left + KEY_WIDTH + 6, 0, Align::Left);
    t.top = y - t.height / 2;
    // A label that would overlap placed text is dropped along with its tick. High and Low are
    // marked first, so the rounded key values give way to them.
    if (!texts.Free(BoxOf(t), 0)) return;
    scene.items.emplace_back(SceneLine{"key-tick", left + KEY_WIDTH, y, left + KEY_WIDTH + 4, y, 1.0, INK, {}});
    texts.Add(scene, t);
  };
  mark(colours.High(), fmt::format("{:.2f}", colours.High()));
  mark(colours.Low(), fmt::format("{:.2f}", colours.Low()));
  for (double v : colours.KeyValues()) mark(v, LodText(v));
}

void DrawLegend(Scene& scene, TextsPlaced& texts, const Study& s, const LodColours& colours, const Page& page) {
  const double y = 62;
  double x = page.Left();
  const auto entry = [&](const std::string& what) {
    const SceneText t = Text("legend", what, 12, x + 10, y, Align::Left);
    // An entry whose text would pass 4 units from the page's right edge is not drawn, and it
    // reports false so that its symbol is skipped too.
    if (t.left + t.width > page.width - 4) return false;
    texts.Add(scene, t);
    x = t.left + t.width + 22;
    return true;
  };
  const Colour mid = colours.Of((colours.Low() + colours.High()) / 2);
  const std::string point = s.test == StudyTest::Tested ? "a peak at or above its trait's 5% threshold, by its LOD"
                                                        : "a peak at or above the run's least LOD, by its LOD";
  // The symbol's place is taken before entry() moves x past the text. The circle then sits just
  // left of its text, which begins at x + 10.
  const double swatch = x;
  if (entry(point)) scene.items.emplace_back(SceneCircle{"legend", swatch, y + 7, 4, mid, mid, 0});
  // Taken after the first entry, so the dashed line stands before the second entry's text.
  const double line = x;
  if (WithPositions(s) && entry("the trait's own position (cis)"))
    scene.items.emplace_back(SceneLine{"legend", line - 6, y + 12, line + 6, y + 2, 1.0, DIAGONAL_COLOUR, {3, 3}});
}

}  // namespace

Scene DrawStudyPlot(const Study& study, const Page& page) {
  const Frame f = LayOut(study, page);  // its page's left margin holds the traits' names
  // The points come before the colours, because the colour scale is made from the LODs actually
  // drawn.
  const std::vector<Point> points = Points(study, f);
  std::vector<double> lods;
  for (const Point& p : points) lods.push_back(p.lod);
  const LodColours colours(lods);
  Scene scene;
  scene.width = page.width;
  scene.height = page.height;
  TextsPlaced texts;
  // Titles and legend are placed before the axes, so later captions and values that would overlap
  // them are skipped rather than drawn over them.
  DrawTitles(scene, texts, Title(study), Subtitle(study, points.size()), page);
  DrawLegend(scene, texts, study, colours, page);
  // The background goes into the scene before the points, so the points lie on top of the panels
  // and the diagonal.
  DrawBackground(scene, f);
  DrawGroupAxisBelow(scene, texts, f);
  if (f.y.panels.empty()) DrawTraitAxis(scene, texts, study, f);
  else DrawPositionAxis(scene, texts, f);
  DrawPoints(scene, points, colours, f.PointRadius());
  // With no points there is no LOD range, so no key is drawn.
  if (!points.empty()) DrawKey(scene, texts, colours, f.page);
  return scene;
}

}  // namespace lodscan::report_tool
