// The digit rule: decimal digits of a number, rounded half up from its 17-digit expansion.
#pragma once

namespace lodscan {

inline constexpr int EXPANSION_DIGITS = 17;
inline constexpr int REAL8_DIGITS = 16;  // significant digits an 8-byte real keeps
inline constexpr int REAL4_DIGITS = 7;   // significant digits a 4-byte real keeps

// A finite number as 0.d1d2d3... x 10^exponent. Zero has no digits and exponent 0 and
// is never negative.
struct Decimal {
  bool negative;
  int exponent;
  int count;                      // significant digits held, 0 for zero
  char digits[EXPANSION_DIGITS];  // values 0..9, digits[0] != 0 unless count == 0
};

// The correctly rounded 17-significant-digit expansion of a finite value.
Decimal ExpandDecimal(double v);

// Keeps `n` significant digits (n may be 0 or negative: then the value rounds to zero or,
// with n == 0, to one unit of the next higher place): the dropped part is discarded when
// its first digit is 0 to 4, otherwise the last kept digit goes up by one with carry.
// A result of zero loses its minus sign.
void KeepDigits(Decimal& x, int n);

// The digit at significant place i (0-based), 0 beyond the digits held.
inline int DigitAt(const Decimal& x, int i) { return i >= 0 && i < x.count ? x.digits[i] : 0; }

}  // namespace lodscan
