// Free-form lines: number texts, field widths, separators and wrapping into records.
#include "report/free_form.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lodscan {
namespace {

std::string RealText(double v) {
  char buf[32];
  int n = FreeFormRealText(v, buf);
  return std::string(buf, static_cast<size_t>(n));
}

TEST(FreeFormText, Reals) {
  struct Case {
    double v;
    const char* text;
  };
  const Case cases[] = {
      {12.5, "12.500000000000000"},
      {-521.25, "-521.250000000000000"},
      {0.0, "0.000000000000000E+000"},
      {-0.0, "0.000000000000000E+000"},
      {0.5, "5.000000000000000E-001"},
      {-0.125, "-1.250000000000000E-001"},
      {1234567.0, "1234567.000000000000000"},
      {10000000.0, "1.000000000000000E+007"},
      {1.0, "1.000000000000000"},
      {-1.25, "-1.250000000000000"},
      {0.3, "3.000000000000000E-001"},                 // 17 digits end ...99: carry
      {2.0 / 3.0, "6.666666666666666E-001"},           // 17th digit 3 dropped
      {9999999.999999998, "9999999.999999998000000"},  // places past the 16th are 0
      {-1234567.125, "-1234567.125000000000000"},      // 24 characters, the widest
      {1.0e100, "1.000000000000000E+100"},
      {-2.5e-300, "-2.500000000000000E-300"},
      {4.9406564584124654e-324, "4.940656458412465E-324"},  // smallest subnormal
  };
  for (const Case& c : cases) EXPECT_EQ(RealText(c.v), c.text) << c.v;
}

TEST(FreeFormText, IntegersAndFourByteReals) {
  char buf[32];
  const std::pair<int32_t, const char*> ints[] = {
      {5, "5"}, {0, "0"}, {-17, "-17"}, {INT32_MIN, "-2147483648"}};
  for (const auto& [v, text] : ints) {
    int n = FreeFormIntText(v, buf);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), text);
  }
  const std::pair<float, const char*> reals[] = {
      {12.5f, "12.500000000000000"},
      {0.1f, "1.000000000000000E-001"},  // 0.100000001490116...: 7 digits kept
      {123456.789f, "123456.800000000000000"},
      {999999.96875f, "1000000.000000000000000"},  // carry raises the exponent
  };
  for (const auto& [v, text] : reals) {
    int n = FreeFormReal4Text(v, buf);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), text) << v;
  }
}

std::vector<std::string> Lines(std::initializer_list<Item> items) {
  Record out[8];
  int n = BuildFreeForm(items.begin(), static_cast<int>(items.size()), out, 8);
  std::vector<std::string> lines;
  for (int k = 0; k < n && k < 8; ++k) lines.emplace_back(out[k].text, static_cast<size_t>(out[k].len));
  return lines;
}

using L = std::vector<std::string>;

TEST(FreeFormLayout, ProgramLines) {
  EXPECT_EQ(Lines({Text(" LH NOT LINKED="), Real(-521.25)}), L{"  LH NOT LINKED=    -521.250000000000000"});
  EXPECT_EQ(Lines({Text("POS,LOD"), Real(12.5), Real(1.25)}),
            L{" POS,LOD      12.500000000000000        1.250000000000000"});
  EXPECT_EQ(Lines({Text("POS,LOD"), Real(0.0), Real(-0.125)}),
            L{" POS,LOD  0.000000000000000E+000  -1.250000000000000E-001"});
  EXPECT_EQ(Lines({Text("POSITION AT MARKER "), Int(5), Text(" < POS. AT "), Int(4)}),
            L{" POSITION AT MARKER           5 < POS. AT            4"});
  EXPECT_EQ(Lines({Text(" K-1..."), Int(3), Int(3)}), L{"  K-1...          3           3"});
  EXPECT_EQ(Lines({Text("INPUT STEP FOR LINEAR SCAN:")}), L{" INPUT STEP FOR LINEAR SCAN:"});
  EXPECT_EQ(Lines({Text(" PARAMETER "), Text("MU          "), Text(" OUT OF BOUNDARY")}),
            L{"  PARAMETER MU           OUT OF BOUNDARY"});
}

TEST(FreeFormLayout, SeparatorOnlyBetweenNumbers) {
  // number, text, number: the text follows directly; the second field has its blank.
  EXPECT_EQ(Lines({Real(1.0), Text("ab"), Real(2.0)}),
            L{std::string(8, ' ').append("1.000000000000000ab").append(8, ' ').append("2.000000000000000")});
  EXPECT_EQ(Lines({Int(1), Text("x"), Int(2)}), L{std::string("           1x").append(11, ' ').append("2")});
  EXPECT_EQ(Lines({}), L{" "});
}

TEST(FreeFormLayout, LongTextWraps) {
  const char* message =
      " Groups to fix genes in are incorrect.            Should be from 1 to number of groups";
  L lines = Lines({Text(message)});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], " " + std::string(message, 79));
  EXPECT_EQ(lines[0].substr(lines[0].size() - 2), "of");
  EXPECT_EQ(lines[1], "  groups");

  // A text reaching the last column ends its record; 79 + 79 + 3 characters: three.
  std::string longText(161, 'x');
  lines = Lines({Text(longText.c_str())});
  EXPECT_EQ(lines, (L{" " + std::string(79, 'x'), " " + std::string(79, 'x'), " xxx"}));
  // Exactly 78 characters fit on one line.
  EXPECT_EQ(Lines({Text(std::string(78, 'y').c_str())}).size(), 1u);
}

TEST(FreeFormLayout, NumberThatDoesNotFitStartsANewRecord) {
  // 60 columns used, 19 free: the real's 24 columns go to a new record, with no extra
  // carriage-control blank (the field's first blank takes its place).
  std::string text(60, 't');
  EXPECT_EQ(Lines({Text(text.c_str()), Real(1.5)}),
            (L{" " + text, std::string(7, ' ') + "1.500000000000000"}));
  // Integers: 11, then 12 columns each; the seventh no longer fits in the 8 free columns.
  L lines = Lines({Int(1), Int(2), Int(3), Int(4), Int(5), Int(6), Int(7)});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 1u + 11u + 5u * 12u);
  EXPECT_EQ(lines[1], std::string(11, ' ') + "7");
  // A field exactly as wide as the free columns does not fit either: 79 - 55 = 24.
  text.assign(55, 't');
  EXPECT_EQ(Lines({Text(text.c_str()), Real(2.0)}).size(), 2u);
  text.assign(54, 't');
  EXPECT_EQ(Lines({Text(text.c_str()), Real(2.0)}).size(), 1u);
}

TEST(FreeFormLayout, CountsRecordsBeyondTheStore) {
  Record out[1];
  std::string text(200, 'z');
  Item item = Text(text.c_str());
  EXPECT_EQ(BuildFreeForm(&item, 1, out, 1), 3);
  EXPECT_EQ(out[0].len, 80);
}

}  // namespace
}  // namespace lodscan
