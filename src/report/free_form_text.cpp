// The number texts of free-form lines: 4-byte integers and reals in fixed or exponent form.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "report/digits.h"
#include "report/free_form.h"

namespace lodscan {

namespace {

constexpr int FRACTION_DIGITS = 15;  // digits after the point in both forms
constexpr int FIXED_MAX_EXPONENT = 7;

int NonFiniteText(double v, char* buf) {
  const char* s = std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity");
  int n = static_cast<int>(std::strlen(s));
  std::memcpy(buf, s, static_cast<size_t>(n) + 1);
  return n;
}

// Fixed form: the first e digits, ".", 15 more digits.
int FixedText(const Decimal& x, char* buf) {
  int n = 0;
  if (x.negative) buf[n++] = '-';
  for (int i = 0; i < x.exponent; ++i) buf[n++] = static_cast<char>('0' + DigitAt(x, i));
  buf[n++] = '.';
  for (int i = 0; i < FRACTION_DIGITS; ++i) buf[n++] = static_cast<char>('0' + DigitAt(x, x.exponent + i));
  buf[n] = '\0';
  return n;
}

// Exponent form: d1 "." 15 digits "E" and the signed power of ten in three digits.
int ExponentText(const Decimal& x, char* buf) {
  int n = 0;
  if (x.negative) buf[n++] = '-';
  buf[n++] = static_cast<char>('0' + DigitAt(x, 0));
  buf[n++] = '.';
  for (int i = 1; i <= FRACTION_DIGITS; ++i) buf[n++] = static_cast<char>('0' + DigitAt(x, i));
  int power = x.count == 0 ? 0 : x.exponent - 1;  // zero shows E+000
  n += std::snprintf(buf + n, 8, "E%c%03d", power < 0 ? '-' : '+', power < 0 ? -power : power);
  return n;
}

// A real kept to `keep` significant digits; places beyond them are written as 0.
int RealText(double v, int keep, char* buf) {
  if (!std::isfinite(v)) return NonFiniteText(v, buf);
  Decimal x = ExpandDecimal(v);
  KeepDigits(x, keep);
  bool fixed = x.exponent >= 1 && x.exponent <= FIXED_MAX_EXPONENT && x.count > 0;
  return fixed ? FixedText(x, buf) : ExponentText(x, buf);
}

}  // namespace

int FreeFormIntText(int32_t v, char* buf) { return std::snprintf(buf, 12, "%ld", static_cast<long>(v)); }

int FreeFormRealText(double v, char* buf) { return RealText(v, REAL8_DIGITS, buf); }

int FreeFormReal4Text(float v, char* buf) { return RealText(static_cast<double>(v), REAL4_DIGITS, buf); }

}  // namespace lodscan
