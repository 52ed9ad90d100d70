// Numeric field texts: integer, real (implied decimals, exponents, scale, BZ) and hexadecimal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "input/numeric_field.h"

namespace lodscan {
namespace {

// These limits apply to the magnitude, so negative values are bounded the same way. Under INT2,
// -32768 is an overflow just as 32768 is.
constexpr int64_t INT2 = 32767;
constexpr int64_t INT4 = 2147483647;

// When blankZero is false, blanks are dropped wherever they appear, so "1 0" gives 10. When it is
// true, leading blanks are dropped and later blanks count as zeros, so "1 " gives 10. The length
// is passed in, so an embedded NUL is an invalid character. "99999999999999999999x" is Invalid,
// not Overflow, so a bad character is reported over too many digits.
TEST(NumericField, Integers) {
  const struct {
    std::string text;
    bool blankZero;
    int64_t limit;
    FieldStatus status;
    int64_t value;
  } cases[] = {
      {"7", false, INT4, FieldStatus::Ok, 7},
      {" 7", false, INT4, FieldStatus::Ok, 7},
      {"7 ", false, INT4, FieldStatus::Ok, 7},
      {"", false, INT4, FieldStatus::Ok, 0},
      {"   ", true, INT4, FieldStatus::Ok, 0},
      {"-5", false, INT4, FieldStatus::Ok, -5},
      {"+ 5", false, INT4, FieldStatus::Ok, 5},
      {"0007", false, INT4, FieldStatus::Ok, 7},
      {"1 0", false, INT4, FieldStatus::Ok, 10},
      {"1\t0", true, INT4, FieldStatus::Ok, 10},  // tabs are passed over in both modes
      {"1 ", true, INT4, FieldStatus::Ok, 10},
      {" 1", true, INT4, FieldStatus::Ok, 1},
      {"- 1", true, INT4, FieldStatus::Ok, -1},
      {"32767", false, INT2, FieldStatus::Ok, 32767},
      {"-32767", false, INT2, FieldStatus::Ok, -32767},
      {"32768", false, INT2, FieldStatus::Overflow, 0},
      {"-32768", false, INT2, FieldStatus::Overflow, 0},
      {"2147483647", false, INT4, FieldStatus::Ok, 2147483647},
      {"-2147483647", false, INT4, FieldStatus::Ok, -2147483647},
      {"2147483648", false, INT4, FieldStatus::Overflow, 0},
      {"99999999999999999999999999", false, INT4, FieldStatus::Overflow, 0},
      {"1.5", false, INT4, FieldStatus::Invalid, 0},
      {"99999999999999999999x", false, INT4, FieldStatus::Invalid, 0},
      {"-", false, INT4, FieldStatus::Invalid, 0},
      {"1-", false, INT4, FieldStatus::Invalid, 0},
      {"--1", false, INT4, FieldStatus::Invalid, 0},
      {"1E2", false, INT4, FieldStatus::Invalid, 0},
      {std::string("1\0", 2), false, INT4, FieldStatus::Invalid, 0},
  };
  for (const auto& c : cases) {
    // The sentinel -999 is checked only for Ok cases; nothing is expected of v after a failure.
    int64_t v = -999;
    EXPECT_EQ(ParseIntegerField(c.text.data(), c.text.size(), c.blankZero, c.limit, v), c.status) << c.text;
    if (c.status == FieldStatus::Ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

// decimals applies only when the text has no point: "   1250" with 3 gives 1.25, but "50." stays
// 50. It also applies alongside an exponent: "25E1" with 1 is 2.5E1 = 25. The exponent may begin
// with E, D, e or d, or with a bare sign, as in "1.5-3". scale divides by 10^scale only when there
// is no exponent: "125" with 2 gives 1.25, but "1.25E1" stays 12.5. Exponents too small to
// represent give 0 with Ok; exponents too large give Overflow.
TEST(NumericField, RealsAreConvertedExactly) {
  const struct {
    std::string text;
    bool blankZero;
    int64_t decimals;
    int64_t scale;
    FieldStatus status;
    // Each value goes through strtod, so the test demands the correctly rounded double for each
    // text, including the 54-digit fraction.
    const char* value;  // the value as a decimal text read by strtod
  } cases[] = {
      {"   1250", false, 3, 0, FieldStatus::Ok, "1.25"},
      {"      50", false, 3, 0, FieldStatus::Ok, "0.05"},
      {"     50.", false, 3, 0, FieldStatus::Ok, "50"},
      {"    35.5", false, 3, 0, FieldStatus::Ok, "35.5"},
      {"25", false, 5, 0, FieldStatus::Ok, "0.00025"},
      {"2.5E1", false, 5, 0, FieldStatus::Ok, "25"},
      {"25.", false, 5, 0, FieldStatus::Ok, "25"},
      {"   125", false, 1, 0, FieldStatus::Ok, "12.5"},
      {"25E1", false, 1, 0, FieldStatus::Ok, "25"},  // implied decimals also with an exponent
      {"1.5e-3", false, 0, 0, FieldStatus::Ok, "0.0015"},
      {"1.5D2", false, 0, 0, FieldStatus::Ok, "150"},
      {"1.5d+2", false, 0, 0, FieldStatus::Ok, "150"},
      {"1.5-3", false, 0, 0, FieldStatus::Ok, "0.0015"},
      {"1.5+3", false, 0, 0, FieldStatus::Ok, "1500"},
      {"-.5", false, 0, 0, FieldStatus::Ok, "-0.5"},
      {".5", false, 0, 0, FieldStatus::Ok, "0.5"},
      {"0.1", false, 0, 0, FieldStatus::Ok, "0.1"},
      {"", false, 3, 0, FieldStatus::Ok, "0"},
      {"      ", true, 3, 0, FieldStatus::Ok, "0"},
      {"1 2 5", false, 0, 0, FieldStatus::Ok, "125"},
      {"0.000000000000000000000000123456789012345678901234567890", false, 0, 0, FieldStatus::Ok,
       "1.23456789012345678901234567890e-25"},
      {"17976931348623157e292", false, 0, 0, FieldStatus::Ok, "1.7976931348623157e308"},
      {"1E-400", false, 0, 0, FieldStatus::Ok, "0"},
      {"1E-99999999999999999999", false, 0, 0, FieldStatus::Ok, "0"},
      // BZ: blanks after the first non-blank are zeros, except right after E.
      {"1 5", true, 0, 0, FieldStatus::Ok, "105"},
      {"  15", true, 0, 0, FieldStatus::Ok, "15"},
      {"1.5E 2", true, 0, 0, FieldStatus::Ok, "150"},
      {"1.5E2 ", true, 0, 0, FieldStatus::Ok, "1.5e20"},
      // Scale factor: only without an exponent.
      {"125", false, 0, 2, FieldStatus::Ok, "1.25"},
      {"1.25", false, 0, -1, FieldStatus::Ok, "12.5"},
      {"1.25E1", false, 0, 2, FieldStatus::Ok, "12.5"},
      {"1E400", false, 0, 0, FieldStatus::Overflow, nullptr},
      {"1E99999999999999999999", false, 0, 0, FieldStatus::Overflow, nullptr},
      {"9", false, 0, -2147483647, FieldStatus::Overflow, nullptr},
      {"-", false, 0, 0, FieldStatus::Invalid, nullptr},
      {".", false, 0, 0, FieldStatus::Invalid, nullptr},
      {"-.", false, 0, 0, FieldStatus::Invalid, nullptr},
      {"E5", false, 0, 0, FieldStatus::Invalid, nullptr},
      {"1.5E", false, 0, 0, FieldStatus::Invalid, nullptr},
      {"1.5E+", false, 0, 0, FieldStatus::Invalid, nullptr},
      {"1.5-", false, 0, 0, FieldStatus::Invalid, nullptr},
      {"1.2.3", false, 0, 0, FieldStatus::Invalid, nullptr},
      {"1.5x", false, 0, 0, FieldStatus::Invalid, nullptr},
      {"1E2.5", false, 0, 0, FieldStatus::Invalid, nullptr},
      {"+-1", false, 0, 0, FieldStatus::Invalid, nullptr},
  };
  for (const auto& c : cases) {
    double v = -999.0;
    EXPECT_EQ(ParseRealField(c.text.data(), c.text.size(), c.blankZero, c.decimals, c.scale, v), c.status)
        << c.text;
    if (c.status == FieldStatus::Ok) {
      // An exact comparison: any rounding different from strtod's fails here.
      EXPECT_EQ(v, std::strtod(c.value, nullptr)) << c.text;
    }
  }
}

// A field of 2^20 digits must be accepted and rounded correctly, both when it is leading zeros
// before a 3 and when it is "0." followed by 2^20 threes.
TEST(NumericField, RealOfAMegabyteOfDigits) {
  std::string digits(1 << 20, '0');
  digits.back() = '3';
  double v = 0.0;
  ASSERT_EQ(ParseRealField(digits.data(), digits.size(), false, 0, 0, v), FieldStatus::Ok);
  EXPECT_EQ(v, 3.0);
  digits = "0." + std::string(1 << 20, '3');
  ASSERT_EQ(ParseRealField(digits.data(), digits.size(), false, 0, 0, v), FieldStatus::Ok);
  EXPECT_EQ(v, std::strtod(digits.c_str(), nullptr));
}

// The digits are read as a two's-complement value of bits width. At 16 bits, "FFFF" is -1 and
// "8001" is -32767, while "8000" and "10000" overflow. Leading zeros are allowed ("0000FFFF" is
// -1), lowercase letters and surrounding blanks are accepted, and a sign is invalid.
TEST(NumericField, Hexadecimal) {
  const struct {
    std::string text;
    int bits;
    FieldStatus status;
    int64_t value;
  } cases[] = {
      {"FF", 16, FieldStatus::Ok, 255},
      {" ff ", 16, FieldStatus::Ok, 255},
      {"", 16, FieldStatus::Ok, 0},
      {"7FFF", 16, FieldStatus::Ok, 32767},
      {"FFFF", 16, FieldStatus::Ok, -1},
      {"8001", 16, FieldStatus::Ok, -32767},
      {"0000FFFF", 16, FieldStatus::Ok, -1},
      {"8000", 16, FieldStatus::Overflow, 0},
      {"10000", 16, FieldStatus::Overflow, 0},
      {"FFFFFFFF", 32, FieldStatus::Ok, -1},
      {"7fffffff", 32, FieldStatus::Ok, 2147483647},
      {"80000000", 32, FieldStatus::Overflow, 0},
      {"FFFFFFFFFFFFFFFFFFFF", 32, FieldStatus::Overflow, 0},
      {"G", 16, FieldStatus::Invalid, 0},
      {"-1", 16, FieldStatus::Invalid, 0},
  };
  for (const auto& c : cases) {
    int64_t v = -999;
    // Every hexadecimal case runs with blankZero false.
    EXPECT_EQ(ParseHexField(c.text.data(), c.text.size(), false, c.bits, v), c.status) << c.text;
    if (c.status == FieldStatus::Ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace lodscan
