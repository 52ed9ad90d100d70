// A PNG file's pixel density: the pHYs chunk that tells a printer how many pixels make an inch.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lodscan::report_tool {

// The CRC-32 of PNG chunks (and of zlib): over a chunk's type and data.
uint32_t PngCrc(std::string_view bytes);

// The PNG with a pHYs chunk of `dotsPerInch` (pixels per metre, rounded, unit metre) right
// after its IHDR chunk, in place of any pHYs chunk it had. Throws std::invalid_argument
// for bytes that are not a PNG of whole chunks beginning with IHDR.
std::string WithPixelDensity(std::string_view png, double dotsPerInch);

// The pixels per metre of the PNG's pHYs chunk (the same both ways, unit metre); 0 when it
// has none.
uint32_t PixelsPerMetre(std::string_view png);

}  // namespace lodscan::report_tool
