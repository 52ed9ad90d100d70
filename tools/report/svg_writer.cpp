// A small writer of SVG text: nested elements, escaped texts, numbers with fixed decimals.
#include "report/svg_writer.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace lodscan::report_tool {

namespace {

// One row of the lead-byte table that Utf8Length scans: a lead byte in low..high starts a sequence
// of `length` bytes whose code point must be at least `min`.
struct Utf8Lead {
  unsigned char low, high;  // range of the lead byte
  size_t length;
  unsigned min;  // smallest code point of that length (shorter forms are not UTF-8)
};
constexpr Utf8Lead UTF8_LEADS[] = {{0xC2, 0xDF, 2, 0x80}, {0xE0, 0xEF, 3, 0x800}, {0xF0, 0xF4, 4, 0x10000}};

// Rejects code points above 0x10FFFF, UTF-16 surrogates, U+FFFE and U+FFFF, and any below `min`;
// the last test is how overlong forms fail: E0 80 80 assembles to 0, which is less than 0x800.
bool Allowed(unsigned code, unsigned min) {
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code >= min && code <= 0x10FFFF && !surrogate && code != 0xFFFE && code != 0xFFFF;
}

// Length of the well-formed UTF-8 sequence at text[i] (2 to 4), or 0.
size_t Utf8Length(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  for (const Utf8Lead& lead : UTF8_LEADS) {
    // ASCII bytes, continuation bytes and leads outside every row fall through all three rows and
    // give 0.
    if (byte(i) < lead.low || byte(i) > lead.high) continue;
    // A sequence cut off by the end of the text gives 0, so no byte past the end is read.
    if (i + lead.length > text.size()) return 0;
    // 0x7F >> length keeps the lead's payload bits: for a three-byte lead, 0x7F >> 3 = 0x0F keeps
    // its low four bits.
    unsigned code = byte(i) & (0x7Fu >> lead.length);
    for (size_t k = 1; k < lead.length; ++k) {
      // Each following byte must have the form 10xxxxxx, and its six low bits are appended to the
      // code point.
      if ((byte(i + k) & 0xC0) != 0x80) return 0;
      code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    return Allowed(code, lead.min) ? lead.length : 0;
  }
  return 0;
}

void EscapeAscii(std::string& out, char c) {
  switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\'': out += "&apos;"; break;
    default: {
      // This is called only for bytes below 0x80, so a signed char is never negative here; C0
      // controls other than tab, LF and CR, and DEL, become '?'.
      const bool allowed = c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c != 0x7F);
      out += allowed ? c : '?';
    }
  }
}

}  // namespace

std::string EscapeXml(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      EscapeAscii(out, text[i++]);
      continue;
    }
    const size_t n = Utf8Length(text, i);
    // A byte that starts no valid sequence becomes a single '?' and the scan resumes at the next
    // byte, so "a\xA9b" gives "a?b" and the rest of the text is kept.
    out += n == 0 ? std::string_view("?") : text.substr(i, n);
    i += n == 0 ? 1 : n;
  }
  return out;
}

std::string Fixed(double value, int decimals) {
  if (!std::isfinite(value)) throw std::invalid_argument("a number of the picture is not finite");
  if (decimals < 0 || decimals > 9) throw std::invalid_argument("0 to 9 decimals");
  // The largest finite double has 309 integer digits; with a sign, a point and at most nine
  // decimals, it fits in 400 characters.
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  // For example, -0.001 at two decimals prints "-0.00", which holds only '-', '0' and '.', so the
  // sign is dropped.
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

// Px throws std::invalid_argument for a width or height that is not finite, before anything is
// written.
SvgWriter::SvgWriter(double width, double height) {
  out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  Open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
               {"width", Px(width)},
               {"height", Px(height)},
               {"viewBox", "0 0 " + Px(width) + " " + Px(height)}});
}

// Two spaces for each element that is still open.
void SvgWriter::Indent() { out_.append(2 * open_.size(), ' '); }

void SvgWriter::StartTag(std::string_view tag, Attributes attributes) {
  Indent();
  out_ += '<';
  out_ += tag;
  // Only attribute values are escaped; the tag and attribute names are written as given.
  for (const auto& [name, value] : attributes) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"" + EscapeXml(value) + '"';
  }
}

void SvgWriter::Open(std::string_view tag, Attributes attributes) {
  StartTag(tag, attributes);
  out_ += ">\n";
  open_.emplace_back(tag);
}

// The tag is popped before Indent runs, so the closing tag lines up with its opening tag.
void SvgWriter::Close() {
  if (open_.empty()) throw std::logic_error("no open element to close");
  const std::string tag = open_.back();
  open_.pop_back();
  Indent();
  out_ += "</" + tag + ">\n";
}

void SvgWriter::Leaf(std::string_view tag, Attributes attributes) {
  StartTag(tag, attributes);
  out_ += "/>\n";
}

// The text sits on the same line as its tags, and nothing is pushed onto open_, so this element
// cannot hold children.
void SvgWriter::TextElement(std::string_view tag, Attributes attributes, std::string_view text) {
  StartTag(tag, attributes);
  out_ += '>' + EscapeXml(text) + "</";
  out_ += tag;
  out_ += ">\n";
}

// This closes the root svg element too; afterwards open_ is empty, so a further Close throws
// std::logic_error.
std::string SvgWriter::Finish() {
  while (!open_.empty()) Close();
  return out_;
}

}  // namespace lodscan::report_tool
