// The size of a text as the picture sets it: its font, measured with pango.
#pragma once

#include <string>

namespace lodscan::report_tool {

inline constexpr char PICTURE_FONT[] = "DejaVu Sans";

struct TextSize {
  double width = 0, height = 0;
};

// Width and height (pixels) of `text` set in PICTURE_FONT at `size` pixels.
TextSize MeasureText(const std::string& text, double size, bool bold);

}  // namespace lodscan::report_tool
