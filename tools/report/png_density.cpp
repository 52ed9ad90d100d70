// A PNG file's pixel density: the pHYs chunk that tells a printer how many pixels make an inch.
#include "report/png_density.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace lodscan::report_tool {

namespace {

// The explicit length of 8 makes the view cover exactly the signature bytes. Chunks compares the
// file's first 8 bytes against it.
constexpr std::string_view SIGNATURE("\x89PNG\r\n\x1a\n", 8);
constexpr size_t CHUNK_OVERHEAD = 12;  // length, type, CRC
constexpr double METRES_PER_INCH = 0.0254;

// Builds the lookup table for PngCrc at compile time. Entry n is n after eight shift-and-xor
// steps, so PngCrc can then handle a whole byte with one lookup.
constexpr std::array<uint32_t, 256> CrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> CRC_TABLE = CrcTable();

// Reads the four bytes at `at` as a big-endian number. The caller must make sure that at + 3 lies
// inside `bytes`. Casting each byte to unsigned char first stops bytes above 0x7F from
// sign-extending into the high bits.
uint32_t Be32(std::string_view bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// Writes the high byte first, which is the order Be32 reads back.
void AppendBe32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

struct Chunk {
  size_t at = 0;  // of its length field
  // The chunk's data length plus CHUNK_OVERHEAD, so at + size is where the next chunk starts.
  size_t size = 0;  // the whole chunk
  std::string_view type;
};

// The chunks of a PNG, each whole; throws for anything else.
std::vector<Chunk> Chunks(std::string_view png) {
  if (png.substr(0, SIGNATURE.size()) != SIGNATURE) throw std::invalid_argument("not a PNG: no signature");
  std::vector<Chunk> chunks;
  for (size_t at = SIGNATURE.size(); at < png.size();) {
    // Fewer than 12 bytes left cannot hold even a chunk with no data.
    if (png.size() - at < CHUNK_OVERHEAD) throw std::invalid_argument("a PNG chunk cut short");
    const uint32_t length = Be32(png, at);
    if (length > png.size() - at - CHUNK_OVERHEAD) throw std::invalid_argument("a PNG chunk longer than the file");
    // `type` views `png`'s own bytes, so it is valid only while they are. A chunk's CRC is not
    // checked.
    chunks.push_back(Chunk{at, length + CHUNK_OVERHEAD, png.substr(at + 4, 4)});
    at += length + CHUNK_OVERHEAD;
  }
  // A file that holds only the signature yields no chunks and is rejected here.
  if (chunks.empty() || chunks.front().type != "IHDR") throw std::invalid_argument("a PNG that does not begin with IHDR");
  return chunks;
}

}  // namespace

uint32_t PngCrc(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (char b : bytes) c = CRC_TABLE[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string WithPixelDensity(std::string_view png, double dotsPerInch) {
  const std::vector<Chunk> chunks = Chunks(png);
  // Example: 300 dots per inch gives 300 / 0.0254 = 11811.02, which rounds to 11811 pixels per
  // metre.
  const auto perMetre = static_cast<uint32_t>(std::lround(dotsPerInch / METRES_PER_INCH));
  std::string body = "pHYs";
  AppendBe32(body, perMetre);
  AppendBe32(body, perMetre);
  body += '\x01';  // the unit is the metre
  // Copies the signature and the IHDR chunk unchanged, so the new pHYs chunk comes straight after
  // IHDR.
  std::string out(png.substr(0, chunks.front().at + chunks.front().size));
  AppendBe32(out, static_cast<uint32_t>(body.size() - 4));
  out += body;
  AppendBe32(out, PngCrc(body));
  // Starts at 1 because IHDR is already copied. Every old pHYs chunk is dropped, so the result
  // holds exactly one.
  for (size_t k = 1; k < chunks.size(); ++k)
    if (chunks[k].type != "pHYs") out += png.substr(chunks[k].at, chunks[k].size);
  return out;
}

uint32_t PixelsPerMetre(std::string_view png) {
  for (const Chunk& chunk : Chunks(png)) {
    // Accepts only a pHYs chunk with 9 data bytes: x at +8, y at +12, unit at +16. The unit must
    // be the metre and x must equal y. Other pHYs chunks are passed over, and 0 is returned if
    // none qualifies.
    if (chunk.type == "pHYs" && chunk.size == CHUNK_OVERHEAD + 9 && png[chunk.at + 16] == '\x01' &&
        Be32(png, chunk.at + 8) == Be32(png, chunk.at + 12))
      return Be32(png, chunk.at + 8);
  }
  return 0;
}

}  // namespace lodscan::report_tool
