// The one way the picture's texts are laid out with pango: the same font and settings for
// measuring and for drawing, so that texts kept apart when placed stay apart when drawn.
#include "report/pango_text.h"

#include <glib.h>

#include <new>

#include "report/text_measure.h"

namespace lodscan::report_tool {

namespace {

// The text with every byte that is not part of valid UTF-8 (or is a control character) as '?'.
std::string ValidText(const std::string& text) {
  std::string out;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* bad = nullptr;
    if (g_utf8_validate(p, end - p, &bad)) {
      out.append(p, end);
      break;
    }
    out.append(p, bad);
    out += '?';
    p = bad + 1;
  }
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return out;
}

// Metrics as on paper: no hinting, so that every format sets a text at the same width.
void SetFontOptions(PangoContext* context) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(context, 72.0);  // a size in points is a size in pixels
}

}  // namespace

TextLayout::TextLayout(cairo_t* cr, const std::string& text, double size, bool bold)
    : layout_(pango_cairo_create_layout(cr)) {
  if (layout_ == nullptr) throw std::bad_alloc();
  SetFontOptions(pango_layout_get_context(layout_));
  pango_layout_context_changed(layout_);
  PangoFontDescription* font = pango_font_description_from_string(PICTURE_FONT);
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout_, font);
  pango_font_description_free(font);
  const std::string valid = ValidText(text);
  pango_layout_set_text(layout_, valid.data(), static_cast<int>(valid.size()));
}

TextLayout::~TextLayout() { g_object_unref(layout_); }

double TextLayout::Width() const {
  PangoRectangle logical;
  pango_layout_get_extents(layout_, nullptr, &logical);
  return static_cast<double>(logical.width) / PANGO_SCALE;
}

double TextLayout::Height() const {
  PangoRectangle logical;
  pango_layout_get_extents(layout_, nullptr, &logical);
  return static_cast<double>(logical.height) / PANGO_SCALE;
}

TextSize MeasureText(const std::string& text, double size, bool bold) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  TextSize result;
  {
    const TextLayout layout(cr, text, size, bold);
    result = TextSize{layout.Width(), layout.Height()};
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return result;
}

}  // namespace lodscan::report_tool
