// The output fields of formatted lines: Aw, Iw, Fw.d and Ew.d.
#include <cmath>
#include <cstdio>

#include "report/digits.h"
#include "report/formatted.h"

namespace lodscan {

namespace {

constexpr int EXPONENT_CHARS = 4;  // "E+dd" or "+ddd"

void Asterisks(Record& r, int w) { AppendRepeat(r, '*', w); }

// The value of a real item and the significant digits it keeps; false for other items
// and for values that are not finite.
bool RealOf(const Item& item, double& v, int& keep) {
  if (item.kind == Item::Kind::Real8) {
    v = item.r8;
    keep = REAL8_DIGITS;
  } else if (item.kind == Item::Kind::Real4) {
    v = static_cast<double>(item.r4);
    keep = REAL4_DIGITS;
  } else {
    return false;
  }
  // A Real4 is widened to double but keeps only 7 significant digits; NaN and infinities return
  // false, so every caller fills the field with asterisks.
  return std::isfinite(v);
}

void AppendDigit(Record& r, int digit) {
  char c = static_cast<char>('0' + digit);
  Append(r, &c, 1);
}

}  // namespace

void FormatA(Record& r, int w, const char* text, int len) {
  if (len < 0) len = 0;
  // Shorter text is right-justified behind blanks; longer text keeps only its first w characters.
  if (len < w) {
    AppendRepeat(r, ' ', w - len);
    Append(r, text, len);
  } else {
    Append(r, text, w);
  }
}

void FormatI(Record& r, int w, int32_t v) {
  char buf[16];
  int len = std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(v));
  // A value wider than the field gives w asterisks: -12345 under I5 needs six characters.
  if (len > w) return Asterisks(r, w);
  AppendRepeat(r, ' ', w - len);
  Append(r, buf, len);
}

void FormatF(Record& r, int w, int d, const Item& real) {
  double v = 0.0;
  int keep = 0;
  if (d < 0) d = 0;
  if (!RealOf(real, v, keep)) return Asterisks(r, w);
  Decimal x = ExpandDecimal(v);
  // Example: 0.006 under F5.2 has exponent -2, so places is 0; KeepDigits rounds it up to 0.01 and
  // the field reads "  .01", with no zero before the point.
  int places = x.exponent + d;  // significant digits down to the last decimal
  KeepDigits(x, places < keep ? places : keep);
  int intDigits = x.count > 0 && x.exponent > 0 ? x.exponent : 0;
  int len = (x.negative ? 1 : 0) + intDigits + 1 + d;
  if (len > w) return Asterisks(r, w);
  AppendRepeat(r, ' ', w - len);
  if (x.negative) Append(r, "-", 1);
  for (int i = 0; i < intDigits; ++i) AppendDigit(r, DigitAt(x, i));
  Append(r, ".", 1);
  for (int j = 0; j < d; ++j) AppendDigit(r, DigitAt(x, x.exponent + j));
}

void FormatE(Record& r, int w, int d, const Item& real) {
  double v = 0.0;
  int keep = 0;
  // Under E the mantissa is written as .ddd with no digit before the point, so a d below 1 gives
  // asterisks.
  if (d < 1 || !RealOf(real, v, keep)) return Asterisks(r, w);
  Decimal x = ExpandDecimal(v);
  KeepDigits(x, d < keep ? d : keep);
  int len = (x.negative ? 1 : 0) + 1 + d + EXPONENT_CHARS;
  if (len > w) return Asterisks(r, w);
  AppendRepeat(r, ' ', w - len);
  if (x.negative) Append(r, "-", 1);
  Append(r, ".", 1);
  for (int i = 0; i < d; ++i) AppendDigit(r, DigitAt(x, i));
  // The exponent is taken after rounding, since a carry may raise it: 9996 under E10.3 gives "
  // .100E+05".
  int e = x.exponent;
  char buf[8];
  // Beyond two exponent digits the E is dropped, so the exponent still takes four characters.
  int n = e > 99 || e < -99 ? std::snprintf(buf, sizeof buf, "%c%03d", e < 0 ? '-' : '+', e < 0 ? -e : e)
                            : std::snprintf(buf, sizeof buf, "E%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
  Append(r, buf, n);
}

}  // namespace lodscan
