// Texts placed on a picture's page so that none lies on another: their boxes, the title lines.
#pragma once

#include <string>
#include <vector>

#include "report/plot_geometry.h"
#include "report/scene.h"

namespace lodscan::report_tool {

inline constexpr Colour INK{0.13, 0.13, 0.13};
inline constexpr double TEXT_GAP = 8;  // pixels at least between two texts side by side
inline constexpr double TITLE_SIZE = 20, SMALLEST_TITLE = 11;

enum class Align { Left, Centre, Right };

struct Box {
  double left, top, right, bottom;
};

Box BoxOf(const SceneText& t);
bool Overlap(const Box& a, const Box& b, double gap = 0);

// A text measured in the picture's font, its box placed by `x` (its left end, centre or
// right end) and `top`.
SceneText Text(const char* role, const std::string& text, double size, double x, double top, Align align,
               bool bold = false, Colour colour = INK);

// The texts already on the page, so that a new one can be kept off them.
class TextsPlaced {
 public:
  bool Free(const Box& box, double gap) const;
  void Add(Scene& scene, const SceneText& t);
  // Adds the text only where it overlaps none placed before.
  void AddIfFree(Scene& scene, const SceneText& t, double gap = TEXT_GAP);

 private:
  std::vector<Box> boxes_;
};

// The text, cut short with an ellipsis where it is wider than `room` (whole UTF-8 characters).
SceneText Fitted(SceneText t, double room);

// The title at the largest size up to TITLE_SIZE that fits the page's width, and the
// subtitle below it, each cut short where even the smallest size is too wide.
void DrawTitles(Scene& scene, TextsPlaced& texts, const std::string& title, const std::string& subtitle,
                const Page& page);

}  // namespace lodscan::report_tool
