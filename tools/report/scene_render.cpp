// Drawing a scene with cairo and pango into the bytes of an SVG, PNG or PDF file.
#include "report/scene_render.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "common/tool_error.h"
#include "report/pango_text.h"
#include "report/png_density.h"

namespace lodscan::report_tool {

namespace {

// Every SVG or PDF chunk, and the PNG's encoded bytes, are appended to the string passed as
// closure; the callback always reports success.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void SetColour(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void Draw(cairo_t* cr, const SceneRect& r) {
  cairo_rectangle(cr, r.left, r.top, r.width, r.height);
  SetColour(cr, r.fill);
  // With no outline cairo_fill uses up the path; otherwise cairo_fill_preserve keeps it for the
  // outline's stroke.
  if (r.strokeWidth <= 0) return cairo_fill(cr);
  cairo_fill_preserve(cr);
  SetColour(cr, r.stroke);
  cairo_set_line_width(cr, r.strokeWidth);
  cairo_stroke(cr);
}

void Draw(cairo_t* cr, const SceneLine& l) {
  cairo_move_to(cr, l.x1, l.y1);
  cairo_line_to(cr, l.x2, l.y2);
  SetColour(cr, l.colour);
  cairo_set_line_width(cr, l.width);
  // An empty dash list gives a count of 0, a solid line; the dash is reset after the stroke so
  // later items do not inherit it.
  cairo_set_dash(cr, l.dashes.data(), static_cast<int>(l.dashes.size()), 0);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

void Draw(cairo_t* cr, const ScenePath& p) {
  // Coordinates come in x, y pairs; with fewer than two nothing is drawn, and an odd last value is
  // never read.
  if (p.xy.size() < 2) return;
  cairo_move_to(cr, p.xy[0], p.xy[1]);
  for (size_t k = 2; k + 1 < p.xy.size(); k += 2) cairo_line_to(cr, p.xy[k], p.xy[k + 1]);
  // A one-point path joined to itself, drawn with the round cap set below, shows a dot as wide as
  // the line.
  if (p.xy.size() == 2) cairo_line_to(cr, p.xy[0], p.xy[1]);  // one position: a dot
  SetColour(cr, p.colour);
  cairo_set_line_width(cr, p.width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void Draw(cairo_t* cr, const SceneCircle& c) {
  // A new sub-path keeps the arc from being joined by a line to any current point.
  cairo_new_sub_path(cr);
  cairo_arc(cr, c.x, c.y, c.radius, 0, 2 * M_PI);
  SetColour(cr, c.fill);
  cairo_fill_preserve(cr);
  SetColour(cr, c.stroke);
  cairo_set_line_width(cr, c.strokeWidth);
  cairo_stroke(cr);
}

void Draw(cairo_t* cr, const SceneText& t) {
  // Save and restore keep the translation and rotation of a turned text from reaching the items
  // after it.
  cairo_save(cr);
  const TextLayout layout(cr, t.text, t.size, t.bold);
  if (t.upright) {
    cairo_move_to(cr, t.left, t.top);
  } else {
    // The box is the turned text's: its centre stays where it is.
    cairo_translate(cr, t.left + t.width / 2, t.top + t.height / 2);
    cairo_rotate(cr, -M_PI / 2);
    // After the turn the text runs along x, its length being the box's height: a box 20 wide and
    // 100 tall gives text 100 long and 20 high, started at (-50, -10) from the centre.
    cairo_move_to(cr, -t.height / 2, -t.width / 2);
  }
  if (t.halo) {
    // The glyph outlines are stroked white, 3 units wide, under the text; the stroke clears the
    // current point, so the start is set again before the text is shown.
    pango_cairo_layout_path(cr, layout.get());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    if (t.upright) cairo_move_to(cr, t.left, t.top);
    else cairo_move_to(cr, -t.height / 2, -t.width / 2);
  }
  SetColour(cr, t.colour);
  pango_cairo_show_layout(cr, layout.get());
  cairo_restore(cr);
}

void DrawAll(cairo_t* cr, const Scene& scene) {
  // A white background is painted first, since the PNG surface has no alpha; items follow in
  // order, later ones over earlier ones.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  for (const SceneItem& item : scene.items) std::visit([cr](const auto& shape) { Draw(cr, shape); }, item);
}

// Rounds to whole pixels: 800 units at scale 1.5 give 1200.
int Pixels(double units, double scale) { return static_cast<int>(std::lround(units * scale)); }

cairo_surface_t* CreateSurface(const Scene& scene, PictureFormat format, std::string& out) {
  const int width = Pixels(scene.width, scene.scale), height = Pixels(scene.height, scene.scale);
  switch (format) {
    case PictureFormat::Svg: {
      // SVG and PDF surfaces stream into out as they are drawn and finished; the PNG is an image
      // in memory, encoded after drawing.
      cairo_surface_t* svg = cairo_svg_surface_create_for_stream(Append, &out, width, height);
      cairo_svg_surface_set_document_unit(svg, CAIRO_SVG_UNIT_PX);
      return svg;
    }
    case PictureFormat::Pdf: return cairo_pdf_surface_create_for_stream(Append, &out, width, height);
    case PictureFormat::Png: return cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  }
  throw std::logic_error("unknown picture format");
}

void Check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS)
    throw toolkit::ToolError(std::string("cannot draw the picture: ") + cairo_status_to_string(status));
}

}  // namespace

PictureFormat PictureFormatOf(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The check is on the last four characters after lowering the case, so "Plot.PNG" is a PNG and a
  // name shorter than four characters is an error.
  const std::string extension = lower.size() >= 4 ? lower.substr(lower.size() - 4) : "";
  if (extension == ".svg") return PictureFormat::Svg;
  if (extension == ".png") return PictureFormat::Png;
  if (extension == ".pdf") return PictureFormat::Pdf;
  throw toolkit::UsageError("the picture " + name + " must end in .svg, .png or .pdf: its extension gives its format");
}

std::string RenderScene(const Scene& scene, PictureFormat format) {
  std::string out;
  cairo_surface_t* surface = CreateSurface(scene, format, out);
  cairo_t* cr = cairo_create(surface);
  // The scale maps the scene's units to pixels or points, so every item is drawn in scene units.
  cairo_scale(cr, scene.scale, scene.scale);
  DrawAll(cr, scene);
  // The drawing status is read before the context is destroyed, as it is lost with it.
  const cairo_status_t drawn = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  // The PNG is encoded only from a drawing that succeeded.
  if (format == PictureFormat::Png && drawn == CAIRO_STATUS_SUCCESS)
    Check(cairo_surface_write_to_png_stream(surface, Append, &out));
  // Finishing makes the SVG and PDF surfaces write their last bytes into out, so out is whole only
  // after this call.
  cairo_surface_finish(surface);
  const cairo_status_t finished = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  Check(drawn);
  Check(finished);
  // Only the PNG gets its printing density added, after it is encoded.
  if (format == PictureFormat::Png) return WithPixelDensity(out, PNG_DOTS_PER_INCH);
  return out;
}

}  // namespace lodscan::report_tool
