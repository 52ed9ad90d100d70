// Drawing a scene with cairo and pango into the bytes of an SVG, PNG or PDF file.
#pragma once

#include <string>

#include "report/scene.h"

namespace lodscan::report_tool {

enum class PictureFormat { Svg, Png, Pdf };

// By the extension of the picture's name: .svg, .png or .pdf, in any case; another
// extension is a UsageError.
PictureFormat PictureFormatOf(const std::string& name);

// The whole file. A PNG has one pixel per unit of the scene; SVG and PDF keep its units
// (pixels in SVG, points in PDF).
std::string RenderScene(const Scene& scene, PictureFormat format);

}  // namespace lodscan::report_tool
