// The one way the picture's texts are laid out with pango: the same font and settings for
// measuring and for drawing, so that texts kept apart when placed stay apart when drawn.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>

namespace lodscan::report_tool {

// A pango layout of `text` for `cr`, released when it goes. Bytes that are not UTF-8 are
// shown as '?'.
class TextLayout {
 public:
  TextLayout(cairo_t* cr, const std::string& text, double size, bool bold);
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  PangoLayout* get() const { return layout_; }
  double Width() const;
  double Height() const;

 private:
  PangoLayout* layout_ = nullptr;
};

}  // namespace lodscan::report_tool
