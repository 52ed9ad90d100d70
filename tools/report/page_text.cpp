// Texts placed on a picture's page so that none lies on another: their boxes, the title lines.
#include "report/page_text.h"

#include <algorithm>

#include "report/text_measure.h"

namespace lodscan::report_tool {

Box BoxOf(const SceneText& t) { return {t.left, t.top, t.left + t.width, t.top + t.height}; }

// The gap widens boxes only left and right; vertically, boxes that merely touch do not overlap.
// Example: a.right 100, b.left 105, gap 8 gives 105 < 108, an overlap.
bool Overlap(const Box& a, const Box& b, double gap) {
  return a.left < b.right + gap && b.left < a.right + gap && a.top < b.bottom && b.top < a.bottom;
}

SceneText Text(const char* role, const std::string& text, double size, double x, double top, Align align, bool bold,
               Colour colour) {
  const TextSize measured = MeasureText(text, size, bold);
  SceneText t;
  t.role = role;
  t.text = text;
  t.size = size;
  t.bold = bold;
  t.width = measured.width;
  t.height = measured.height;
  // Centre puts the middle at x: a width of 40 at x = 100 gives left 80; Right puts the right end
  // at x.
  t.left = align == Align::Left ? x : align == Align::Centre ? x - t.width / 2 : x - t.width;
  t.top = top;
  t.colour = colour;
  return t;
}

bool TextsPlaced::Free(const Box& box, double gap) const {
  return std::none_of(boxes_.begin(), boxes_.end(), [&](const Box& b) { return Overlap(box, b, gap); });
}

// Add records the box without checking it, so later AddIfFree calls keep off it.
void TextsPlaced::Add(Scene& scene, const SceneText& t) {
  boxes_.push_back(BoxOf(t));
  scene.items.emplace_back(t);
}

void TextsPlaced::AddIfFree(Scene& scene, const SceneText& t, double gap) {
  if (Free(BoxOf(t), gap)) Add(scene, t);
}

// Re-measures the text with its ellipsis after every cut; once the text is empty the result is the
// ellipsis alone, even if that is still wider than `room`.
SceneText Fitted(SceneText t, double room) {
  std::string text = t.text;
  while (t.width > room && !text.empty()) {
    // Steps back over continuation bytes (10xxxxxx), and the next line drops a lead byte, so no
    // partial UTF-8 sequence is left before the ellipsis.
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
  // Room runs from the plot's left edge to 12 units before the page's right edge.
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

}  // namespace lodscan::report_tool
