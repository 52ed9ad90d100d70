// Drawing a scene with cairo and pango into the bytes of an SVG, PNG or PDF file.
#pragma once

#include <string>

#include "report/scene.h"

namespace lodscan::report_tool {

enum class PictureFormat { Svg, Png, Pdf };

// By the extension of the picture's name: .svg, .png or .pdf, in any case; another
// extension is a UsageError.
PictureFormat PictureFormatOf(const std::string& name);

// The printing density a PNG carries (its pHYs chunk).
inline constexpr double PNG_DOTS_PER_INCH = 300;

// The whole file, the scene's units times its scale: pixels in a PNG (which carries
// PNG_DOTS_PER_INCH) and an SVG (its size given in px), points in a PDF.
std::string RenderScene(const Scene& scene, PictureFormat format);

}  // namespace lodscan::report_tool
