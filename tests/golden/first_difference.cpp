// The first line at which two outputs differ, told in a few lines for a test failure.
#include "golden/first_difference.h"

#include <cstdio>
#include <vector>

namespace lodscan::test {

namespace {

// Lines split at LF; the part after the last LF is a line too (empty when the text ends
// with LF), so a missing final line end counts as a difference.
std::vector<std::string> LfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

std::string Shown(const std::string& line) {
  std::string shown = "\"";
  for (char c : line) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r') {
      shown += "\\r";
    } else if (c == '\\' || c == '"') {
      shown += std::string("\\") + c;
    } else if (u < 0x20 || u >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      shown += hex;
    } else {
      shown += c;
    }
  }
  return shown + "\"";
}

}  // namespace

std::string FirstDifference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  const std::vector<std::string> want = LfLines(expected);
  const std::vector<std::string> got = LfLines(actual);
  for (size_t i = 0; i < want.size() || i < got.size(); ++i) {
    const std::string where = "line " + std::to_string(i + 1);
    if (i >= got.size()) return where + ": the output ends before it; expected " + Shown(want[i]);
    if (i >= want.size()) return where + ": expected no more lines, got " + Shown(got[i]);
    if (want[i] != got[i]) return where + " differs\n  expected " + Shown(want[i]) + "\n  actual   " + Shown(got[i]);
  }
  return "the texts differ";  // not reached: texts of equal lines are equal
}

}  // namespace lodscan::test
