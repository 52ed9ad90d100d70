// Numbers in CSV cells: what is a number, its value and the decimals it shows.
#include "import/number_text.h"

#include <gtest/gtest.h>

namespace lodscan::import {
namespace {

// Surrounding blanks and tabs are allowed. The decimals are the digits after the point less the
// exponent: "1.5e-3" gives 1 + 3 = 4, and "2.5E1" gives 1 - 1 = 0. The 25-digit fraction is
// expected to count as 20.
TEST(NumberText, Accepted) {
  const struct {
    const char* text;
    double value;
    int decimals;
  } cases[] = {
      {"12", 12.0, 0},
      {" 12.50\t", 12.5, 2},
      {"-3.25", -3.25, 2},
      {"+7", 7.0, 0},
      {".5", 0.5, 1},
      {"5.", 5.0, 0},
      {"1.5e-3", 0.0015, 4},
      {"2.5E1", 25.0, 0},
      {"1e+2", 100.0, 0},
      {"-0", -0.0, 0},
      {"0.1234567890123456789012345", 0.1234567890123456789, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Number n;
    ASSERT_EQ(ParseNumber(c.text, n), NumberStatus::Ok);
    // Doubles are compared exactly, so each value must be the nearest double to its text. Since
    // -0.0 == 0.0, the sign of "-0" is not tested here.
    EXPECT_EQ(n.value, c.value);
    EXPECT_EQ(n.decimals, c.decimals);
  }
}

// A text is refused as NotANumber unless all of it, blanks aside, is one number with a point: a
// comma, a second sign, hex, nan, inf or an inner blank all fail. "1e999" has a valid form but is
// beyond a double, so it gives OutOfRange.
TEST(NumberText, Refused) {
  const struct {
    const char* text;
    NumberStatus status;
  } cases[] = {
      {"", NumberStatus::NotANumber},    {"-", NumberStatus::NotANumber},     {".", NumberStatus::NotANumber},
      {"1,5", NumberStatus::NotANumber}, {"1.2.3", NumberStatus::NotANumber}, {"e5", NumberStatus::NotANumber},
      {"1e", NumberStatus::NotANumber},  {"1e+", NumberStatus::NotANumber},   {"nan", NumberStatus::NotANumber},
      {"inf", NumberStatus::NotANumber}, {"0x10", NumberStatus::NotANumber},  {"1 2", NumberStatus::NotANumber},
      {"--1", NumberStatus::NotANumber}, {"1e999", NumberStatus::OutOfRange},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Number n;
    // On refusal only the status is checked, not what was left in n.
    EXPECT_EQ(ParseNumber(c.text, n), c.status);
  }
}

}  // namespace
}  // namespace lodscan::import
