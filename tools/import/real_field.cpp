// Real fields of the data and parameter files, through the program's formatted-line writer.
#include "import/real_field.h"

#include <algorithm>
#include <charconv>

#include "import/number_text.h"
#include "report/formatted.h"

namespace lodscan::import {

namespace {

constexpr int WIDE = 200;  // wider than any value the import writes (traits stay below 1e126)

}  // namespace

std::string FixedText(double v, const RealField& field) {
  Record r{};
  FormatF(r, field.width, field.decimals, Real(v));
  return std::string(r.text, static_cast<size_t>(r.len));
}

std::string FixedText(double v, int decimals) { return std::string(Trimmed(FixedText(v, RealField{WIDE, decimals}))); }

RealField FitField(const std::vector<double>& values, int decimals) {
  // With no decimal the program's writer shows a value below 1 (0 in particular) as a bare
  // point, which no reader takes for a number: one decimal at least.
  decimals = std::max(decimals, 1);
  size_t longest = 1;
  for (double v : values) longest = std::max(longest, FixedText(v, decimals).size());
  return RealField{static_cast<int>(longest) + 2, decimals};
}

double ReadBack(std::string_view text) {
  std::string s(Trimmed(text));
  // An exponent of three digits is written as a sign after the digits, without its letter.
  const size_t sign = s.find_first_of("+-", 1);
  if (sign != std::string::npos && s[sign - 1] != 'E' && s[sign - 1] != 'e') s.insert(sign, 1, 'E');
  double v = 0.0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

}  // namespace lodscan::import
