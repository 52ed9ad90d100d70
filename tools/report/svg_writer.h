// A small writer of SVG text: nested elements, escaped texts, numbers with fixed decimals.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lodscan::report_tool {

// Text made safe for XML content and attribute values: & < > " ' as references; bytes
// that XML 1.0 does not allow (control characters, bytes that are not UTF-8) as '?'.
std::string EscapeXml(std::string_view text);

// A number with exactly `decimals` decimals ("-0.00" is written "0.00"); a value that
// is not finite is a std::invalid_argument, as it has no place in a picture.
std::string Fixed(double value, int decimals);

// A coordinate: two decimals.
inline std::string Px(double value) { return Fixed(value, 2); }

using Attributes = std::initializer_list<std::pair<std::string_view, std::string>>;

class SvgWriter {
 public:
  // Starts the document with the svg element of the given size (in pixels).
  SvgWriter(double width, double height);

  void Open(std::string_view tag, Attributes attributes);  // <tag ...>
  void Close();                                            // the element opened last
  void Leaf(std::string_view tag, Attributes attributes);  // <tag .../>
  void TextElement(std::string_view tag, Attributes attributes, std::string_view text);

  // Closes every open element and gives the document.
  std::string Finish();

 private:
  void StartTag(std::string_view tag, Attributes attributes);
  void Indent();

  std::string out_;
  std::vector<std::string> open_;
};

}  // namespace lodscan::report_tool
