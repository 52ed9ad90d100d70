// The digit rule checked against glibc's exact decimal expansion, rounded here by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include "report/digits.h"

namespace lodscan {
namespace {

constexpr int EXACT_DIGITS = 41;  // "%.40e"

// A number as significant digits 0..9 with the exponent of 0.d1d2... x 10^exp.
struct Digits {
  int d[EXACT_DIGITS + 1];
  int count;
  int exp;
};

Digits ExactExpansion(double v) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%.40e", std::fabs(v));
  Digits x{};
  const char* p = buf;
  for (; *p != 'e'; ++p) {
    if (*p != '.') x.d[x.count++] = *p - '0';
  }
  x.exp = std::atoi(p + 1) + 1;
  return x;
}

// Adds one at place n-1 with carry and cuts to n digits; a carry out of the first digit
// gives 1 followed by zeros, one place higher.
void CutAndRound(Digits& x, int n, bool up) {
  x.count = n;
  for (int i = n; i <= EXACT_DIGITS; ++i) x.d[i] = 0;
  for (int i = n - 1; up && i >= 0; --i) {
    up = ++x.d[i] == 10;
    if (up) x.d[i] = 0;
  }
  if (up) {
    for (int i = n; i > 0; --i) x.d[i] = 0;
    x.d[0] = 1;
    x.count = n > 0 ? n : 1;
    ++x.exp;
  }
}

// Correct rounding to 17 digits, ties to even: what the binary-to-decimal step gives.
Digits Expansion17(double v) {
  Digits x = ExactExpansion(v);
  bool restNonZero = false;
  for (int i = EXPANSION_DIGITS + 1; i < EXACT_DIGITS; ++i) restNonZero = restNonZero || x.d[i] != 0;
  int first = x.d[EXPANSION_DIGITS];
  bool up = first > 5 || (first == 5 && (restNonZero || x.d[EXPANSION_DIGITS - 1] % 2 == 1));
  CutAndRound(x, EXPANSION_DIGITS, up);
  return x;
}

// The digit rule by hand: half up on the 17 digits.
Digits KeepByHand(Digits x, int k) {
  CutAndRound(x, k, x.d[k] >= 5);
  bool zero = true;
  for (int i = 0; i < x.count; ++i) zero = zero && x.d[i] == 0;
  if (zero) x.count = 0;
  return x;
}

constexpr int KEEPS[] = {0, 1, 2, 4, 7, 8, 12, 15, 16, 17};

// Compares the rule's digits with the hand-rounded ones for every digit count; returns
// the number of mismatches (the first few are reported).
int CheckValue(double v, int& reported) {
  Digits e17 = Expansion17(v);
  const Decimal expanded = ExpandDecimal(v);
  int bad = 0;
  for (int k : KEEPS) {
    Decimal got = expanded;
    KeepDigits(got, k);
    Digits want = KeepByHand(e17, k);
    bool same = got.count == want.count && (want.count == 0 || got.exponent == want.exp) &&
                got.negative == (want.count > 0 && std::signbit(v));
    for (int i = 0; same && i < want.count; ++i) same = got.digits[i] == want.d[i];
    if (!same) {
      ++bad;
      if (reported++ < 10) ADD_FAILURE() << "value " << std::hexfloat << v << " keep " << k;
    }
  }
  return bad;
}

double FromBits(uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

TEST(DigitRule, MatchesExactExpansionOnRandomValues) {
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_real_distribution<double> decades(-8.0, 9.0);
  std::uniform_int_distribution<uint64_t> mantissa(1, (uint64_t{1} << 53) - 1);
  std::uniform_int_distribution<int> shift(1, 8);
  int reported = 0;
  int bad = 0;
  long checked = 0;
  for (int n = 0; n < 300000; ++n) {  // any finite bit pattern, subnormals included
    double v = FromBits(rng());
    if (!std::isfinite(v) || v == 0.0) continue;
    bad += CheckValue(v, reported);
    ++checked;
  }
  for (int n = 0; n < 300000; ++n, ++checked) {  // likelihoods, positions, parameters
    bad += CheckValue(unit(rng) * std::pow(10.0, decades(rng)), reported);
  }
  for (int n = 0; n < 250000; ++n, ++checked) {  // few binary places: exact ties occur
    double m = static_cast<double>(mantissa(rng));
    bad += CheckValue((n % 2 ? -1.0 : 1.0) * std::ldexp(m, -shift(rng)), reported);
  }
  for (int n = 0; n < 200000; ++n, ++checked) {  // 4-byte reals widened
    uint32_t bits = static_cast<uint32_t>(rng());
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (!std::isfinite(f) || f == 0.0f) f = 1.5f;
    bad += CheckValue(static_cast<double>(f), reported);
  }
  EXPECT_EQ(bad, 0);
  EXPECT_GE(checked, 1000000);
}

TEST(DigitRule, ZeroHasNoDigitsAndNoSign) {
  for (double z : {0.0, -0.0}) {
    Decimal x = ExpandDecimal(z);
    EXPECT_EQ(x.count, 0);
    EXPECT_EQ(x.exponent, 0);
    EXPECT_FALSE(x.negative);
  }
}

TEST(DigitRule, RoundsHalfUpFromThe17DigitExpansion) {
  struct Case {
    double v;
    int keep;
    const char* digits;  // expected digits kept ("" for zero)
    int exponent;
  };
  const Case cases[] = {
      {0.125, 2, "13", 0},               // an exact tie goes up
      {-0.125, 2, "13", 0},              // by magnitude
      {2.675, 3, "267", 1},              // 2.6749999999999998: down
      {0.00015, 1, "1", -3},             // 1.4999999999999999e-4: down
      {0.3, 16, "3000000000000000", 0},  // 2.9999999999999999e-1: carry
      {9.9996, 4, "1000", 2},            // carry out of the first digit
      {0.96875, 4, "9688", 0},
      {0.004, 0, "", 0},    // below half a unit: zero
      {0.006, 0, "1", -1},  // half a unit or more: one unit
      {-0.004, -1, "", 0},
  };
  for (const Case& c : cases) {
    Decimal x = ExpandDecimal(c.v);
    KeepDigits(x, c.keep);
    char got[EXPANSION_DIGITS + 1];
    for (int i = 0; i < x.count; ++i) got[i] = static_cast<char>('0' + x.digits[i]);
    got[x.count] = '\0';
    EXPECT_STREQ(got, c.digits) << c.v << " keep " << c.keep;
    EXPECT_EQ(x.exponent, c.exponent) << c.v << " keep " << c.keep;
    EXPECT_EQ(x.negative, c.v < 0 && x.count > 0) << c.v;
  }
}

}  // namespace
}  // namespace lodscan
