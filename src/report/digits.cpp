// The digit rule on top of the standard library's correctly rounded decimal conversion.
#include "report/digits.h"

#include <charconv>

namespace lodscan {

namespace {

Decimal Zero() { return Decimal{false, 0, 0, {}}; }

// Parses the exponent of "d.ddd...e+XX"; p points after the 'e'.
int ParseExponent(const char* p, const char* end) {
  bool minus = *p == '-';
  ++p;
  int e = 0;
  for (; p < end; ++p) e = e * 10 + (*p - '0');
  return minus ? -e : e;
}

}  // namespace

Decimal ExpandDecimal(double v) {
  if (v == 0.0) return Zero();
  char buf[48];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, EXPANSION_DIGITS - 1);
  Decimal x = Zero();
  const char* p = buf;
  if (*p == '-') {
    x.negative = true;
    ++p;
  }
  for (; p < res.ptr && *p != 'e'; ++p) {
    if (*p != '.' && x.count < EXPANSION_DIGITS) x.digits[x.count++] = static_cast<char>(*p - '0');
  }
  x.exponent = (p < res.ptr ? ParseExponent(p + 1, res.ptr) : 0) + 1;
  return x;
}

void KeepDigits(Decimal& x, int n) {
  if (x.count == 0 || n >= x.count) return;
  if (n < 0) {
    x = Zero();
    return;
  }
  bool up = x.digits[n] >= 5;
  x.count = n;
  int i = n - 1;
  while (up && i >= 0) {
    if (++x.digits[i] < 10)
      up = false;
    else
      x.digits[i--] = 0;
  }
  if (up) {  // carry out of the first digit (the kept digits are all 0 by now)
    x.digits[0] = 1;
    if (x.count == 0) x.count = 1;
    ++x.exponent;
  }
  if (x.count == 0) x = Zero();
}

}  // namespace lodscan
