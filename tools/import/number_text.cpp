// A strict reader of decimal numbers, so that a cell means one value and nothing else.
#include "import/number_text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace lodscan::import {

namespace {

constexpr long EXPONENT_CAP = 100000;  // far beyond any 8-byte real either way

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from pos on; returns how many, and their value (saturated) in `value`.
int Digits(std::string_view s, size_t& pos, long& value) {
  int count = 0;
  value = 0;
  for (; pos < s.size() && IsDigit(s[pos]); ++pos, ++count) {
    if (value < EXPONENT_CAP) value = value * 10 + (s[pos] - '0');
  }
  return count;
}

// Checks the notation and counts the decimals; false if the text is not a number.
bool Notation(std::string_view s, int& decimals) {
  size_t pos = 0;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) ++pos;
  long ignored = 0;
  int mantissa = Digits(s, pos, ignored);
  long fraction = 0;
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    fraction = Digits(s, pos, ignored);
    mantissa += static_cast<int>(fraction);
  }
  if (mantissa == 0) return false;
  long exponent = 0;
  if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
    ++pos;
    const bool negative = pos < s.size() && s[pos] == '-';
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) ++pos;
    if (Digits(s, pos, exponent) == 0) return false;
    if (negative) exponent = -exponent;
  }
  if (pos != s.size()) return false;
  const long places = fraction - exponent;
  decimals = places < 0 ? 0 : static_cast<int>(places < MAX_DECIMALS ? places : MAX_DECIMALS);
  return true;
}

}  // namespace

std::string_view Trimmed(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(begin, end - begin);
}

NumberStatus ParseNumber(std::string_view text, Number& number) {
  std::string_view s = Trimmed(text);
  int decimals = 0;
  if (!Notation(s, decimals)) return NumberStatus::NotANumber;
  if (s.front() == '+') s.remove_prefix(1);  // from_chars takes no plus sign
  double value = 0.0;
  const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
  if (result.ec == std::errc::result_out_of_range || !std::isfinite(value)) return NumberStatus::OutOfRange;
  if (result.ec != std::errc() || result.ptr != s.data() + s.size()) return NumberStatus::NotANumber;
  number.value = value;
  number.decimals = decimals;
  return NumberStatus::Ok;
}

}  // namespace lodscan::import
