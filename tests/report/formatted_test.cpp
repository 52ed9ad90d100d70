// Formatted lines: the Aw, Iw, Fw.d and Ew.d fields and the format texts of the report lines.
#include "report/formatted.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace lodscan {
namespace {

// Builds the string from the record's length rather than stopping at a terminating zero, so every
// written blank counts, including trailing ones.
std::string Str(const Record& r) { return std::string(r.text, static_cast<size_t>(r.len)); }

// Formats one item into a zero-initialized record, so the field alone is returned, starting at the
// record's first column.
std::string F(int w, int d, const Item& item) {
  Record r{};
  FormatF(r, w, d, item);
  return Str(r);
}

std::string E(int w, int d, const Item& item) {
  Record r{};
  FormatE(r, w, d, item);
  return Str(r);
}

// The expected texts follow one rule: half up on the 17-digit expansion, no leading zero before
// the point, and no minus sign once the value rounds to zero. A field too wide for w is all
// asterisks; for example, -99.99996 in F8.4 becomes -100.0000, nine characters, so it prints eight
// asterisks.
TEST(FormattedFields, Fixed) {
  struct Case {
    int w, d;
    Item item;
    const char* text;
  };
  const Case cases[] = {
      {8, 4, Real(0.5), "   .5000"},
      {5, 2, Real(0.0), "  .00"},
      {5, 2, Real(-0.0), "  .00"},
      {5, 2, Real(-0.25), " -.25"},
      {10, 5, Real(-0.000001), "    .00000"},  // rounded to zero: no minus sign
      {5, 2, Real(-0.004), "  .00"},
      {5, 2, Real(-0.005), " -.01"},
      {5, 2, Real(0.125), "  .13"},     // an exact tie rounds up
      {5, 2, Real(2.675), " 2.67"},     // 2.6749999999999998
      {6, 4, Real(0.00005), " .0001"},  // half of the last place
      {6, 4, Real(0.00004), " .0000"},
      {8, 4, Real(0.96875), "   .9688"},
      {8, 4, Real(10.625), " 10.6250"},
      {8, 4, Real(-99.9999), "-99.9999"},
      {8, 4, Real(-99.99996), "********"},  // rounds to -100.0000: nine characters
      {8, 4, Real(999.99994), "999.9999"},
      {8, 4, Real(1000.0), "********"},
      {6, 3, Real(9.9996), "10.000"},  // the carry adds an integer digit
      {5, 3, Real(9.9996), "*****"},
      {10, 5, Real(1040.0), "1040.00000"},
      {10, 5, Real(10000.0), "**********"},
      {6, 2, Real(100.0), "100.00"},
      {5, 2, Real(100.0), "*****"},
      {5, 2, Real(95.3), "95.30"},
      {19, 18, Real(1.0 / 3.0), ".333333333333333300"},  // 16 digits, then zeros
      {21, 2, Real(123456789012345678.0), "123456789012345700.00"},
      {5, 2, Real4(-99.0f), "*****"},
      {6, 2, Real4(-99.0f), "-99.00"},
      {12, 4, Real4(123456.789f), " 123456.8000"},  // 7 digits, then zeros
      {9, 8, Real4(0.1f), ".10000000"},
      {12, 4, Real(123456.789), " 123456.7890"},
      {3, 0, Real(2.5), " 3."},
      {0, 0, Real(1.0), ""},
      {4, 1, Int(3), "****"},  // not a real: asterisks
      {4, 1, Real(std::numeric_limits<double>::infinity()), "****"},
      {4, 1, Real(std::numeric_limits<double>::quiet_NaN()), "****"},
  };
  // Both r8 and r4 go into the failure message, because only the one matching the item's kind
  // holds a value.
  for (const Case& c : cases) {
    EXPECT_EQ(F(c.w, c.d, c.item), c.text) << "F" << c.w << "." << c.d << " of " << c.item.r8 << c.item.r4;
  }
}

// The mantissa is written as .ddd with no leading zero. A two-digit exponent prints as E+dd; a
// three-digit one drops the E. For example, 1.0e-101 is .1 x 10^-100, giving -100. For -521.25,
// "-.52125000E+03" is 14 characters, so E13.8 overflows to asterisks. In E8.3, 9.9999 rounds
// .99999 up to 1.00, and the carry raises the exponent to +02.
TEST(FormattedFields, Exponent) {
  struct Case {
    int w, d;
    Item item;
    const char* text;
  };
  const Case cases[] = {
      {16, 8, Real(-521.25), "  -.52125000E+03"},
      {16, 8, Real(0.0), "   .00000000E+00"},
      {16, 8, Real(-0.0), "   .00000000E+00"},
      {16, 8, Real(0.5), "   .50000000E+00"},
      {16, 8, Real(1.0e-100), "   .10000000E-99"},
      {16, 8, Real(1.0e-101), "   .10000000-100"},  // three exponent digits, no E
      {16, 8, Real(-1.0e100), "  -.10000000+101"},
      {8, 3, Real(9.9999), ".100E+02"},
      {13, 8, Real(-521.25), "*************"},
      {22, 17, Real(1.0 / 3.0), ".33333333333333330E+00"},
      {14, 9, Real4(0.1f), ".100000000E+00"},  // 0.100000001490116: 7 digits
      {16, 8, Real4(-99.0f), "  -.99000000E+02"},
      {6, 0, Real(5.0), "******"},  // no digits: not written
      {6, 1, Text("x"), "******"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(E(c.w, c.d, c.item), c.text) << "E" << c.w << "." << c.d << " of " << c.item.r8 << c.item.r4;
  }
}

// Iw right-justifies and fills the field with asterisks when the digits and sign exceed w.
// INT32_MIN needs all 11 columns. Aw pads short text on the left and keeps only the first w
// characters of longer text.
TEST(FormattedFields, IntegerAndText) {
  const std::tuple<int, int32_t, const char*> ints[] = {{3, 5, "  5"},
                                                        {3, 999, "999"},
                                                        {3, 1000, "***"},
                                                        {6, -12345, "-12345"},
                                                        {2, -10, "**"},
                                                        {1, 0, "0"},
                                                        {11, INT32_MIN, "-2147483648"}};
  for (const auto& [w, v, text] : ints) {
    Record r{};
    FormatI(r, w, v);
    EXPECT_EQ(Str(r), text) << "I" << w << " of " << v;
  }
  const std::tuple<int, const char*, const char*> texts[] = {
      {15, "scan: group ", "   scan: group "}, {3, "abcdef", "abc"}, {4, "abcd", "abcd"}, {2, "", "  "}};
  for (const auto& [w, s, text] : texts) {
    Record r{};
    FormatA(r, w, s, static_cast<int>(std::strlen(s)));
    EXPECT_EQ(Str(r), text) << "A" << w << " of " << s;
  }
}

// Hands the initializer list's contiguous storage to BuildFormatted as the item array, with its
// size as the count.
std::string Line(const char* format, std::initializer_list<Item> items) {
  Record r;
  BuildFormatted(r, format, items.begin(), static_cast<int>(items.size()));
  return Str(r);
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}

// The repeat count 16F8.4 consumes 16 items, so 18 are supplied, padded with zeros. The length is
// 5 + 16 + 16 x 8 = 149.
TEST(FormattedLines, ResultFileLines) {
  std::vector<Item> items = {Real4(-99.0f), Real(-521.25), Real(10.5), Real(1.25), Real(-0.5), Real(0.25)};
  items.resize(18, Real(0.0));
  Record r;
  BuildFormatted(r, "(F5.2,E16.8,16F8.4)", items.data(), static_cast<int>(items.size()));
  EXPECT_EQ(Str(r), "*****  -.52125000E+03 10.5000  1.2500  -.5000   .2500" + Repeat("   .0000", 12));
  EXPECT_EQ(r.len, 149);

  EXPECT_EQ(Line("(A15,I3,A14,F5.2,A14,F5.2)", {Text("scan: group "), Int(1), Text("; start at "), Real(0.0),
                                                Text("; finish at "), Real(95.3)}),
            "   scan: group   1   ; start at   .00  ; finish at 95.30");

  // The reassigned items give -2LN(LIK) = 1040 and LOD = 1.25. Again 16 zeros fill the 16F8.4, so
  // the length is 6+3+5+11+10+5+10 = 50, plus 128, giving 178.
  items = {Real(12.5),
           Int(3),
           Real(2.5),
           Text(" -2LN(LIK)="),
           Real(-520.0 * -2.0),
           Text(" LOD="),
           Real(-520.0 - -521.25),
           Real(10.625)};
  items.resize(23, Real(0.0));
  BuildFormatted(r, "(F6.2,I3,F5.1,A11,F10.5,A5,F10.5,16F8.4)", items.data(), static_cast<int>(items.size()));
  EXPECT_EQ(Str(r), " 12.50  3  2.5 -2LN(LIK)=1040.00000 LOD=   1.25000 10.6250" + Repeat("   .0000", 15));
  EXPECT_EQ(r.len, 178);

  // An A10 field holding the 8-character text gets two leading blanks.
  EXPECT_EQ(Line("(A10,F10.5)", {Text("MAX.LOD="), Real(2.25)}), "  MAX.LOD=   2.25000");
  EXPECT_EQ(Line("(I6,A10,F10.5)", {Int(12), Text(" MAX.LOD="), Real(0.875)}), "    12  MAX.LOD=    .87500");
}

// Blanks inside the format and letter case are ignored. A doubled apostrophe inside a literal
// yields one apostrophe. nX writes blanks, nH takes the next n characters as literal text, and a
// bare A uses the text's own length. Parenthesized groups repeat and may nest. The .m and Ee
// suffixes are accepted, and in these cases the output matches I4 and E12.4.
TEST(FormattedLines, Notation) {
  EXPECT_EQ(Line("( i3 , f5.2 )", {Int(7), Real(1.5)}), "  7 1.50");
  EXPECT_EQ(Line("('it''s',2X,A,\"q\")", {Text("ab")}), "it's  abq");
  EXPECT_EQ(Line("(3Habc,I2)", {Int(4)}), "abc 4");
  EXPECT_EQ(Line("(2(I2,1X),F5.1)", {Int(1), Int(2), Real(3.5)}), " 1  2   3.5");
  EXPECT_EQ(Line("(2(A,'|'))", {Text("x"), Text("yz")}), "x|yz|");
  EXPECT_EQ(Line("(I4.2,E12.4E3)", {Int(5), Real(2.0)}), "   5   .2000E+01");
  EXPECT_EQ(Line("(2(2(I1)))", {Int(1), Int(2), Int(3), Int(4)}), "1234");
}

TEST(FormattedLines, ItemsAndFormatDisagree) {
  // Items run out: the line ends at the next field, after the literals before it.
  EXPECT_EQ(Line("(I3,' x',I3,' y')", {Int(1)}), "  1 x");
  EXPECT_EQ(Line("(16F4.1)", {Real(1.0), Real(2.0)}), " 1.0 2.0");
  // Items left over are not written.
  EXPECT_EQ(Line("(I3)", {Int(1), Int(2)}), "  1");
  // An item that does not suit its field: asterisks.
  EXPECT_EQ(Line("(I3,F5.2,A4,A)", {Real(1.0), Int(2), Int(3), Real(4.0)}), "*************");
  // What the interpreter does not take ends the line there.
  EXPECT_EQ(Line("(I2,/,I2)", {Int(1), Int(2)}), " 1");
  // An unclosed literal, an unknown letter, a missing outer parenthesis or an unclosed group stops
  // output at that point. Anything written before it stays.
  EXPECT_EQ(Line("(I2,'open", {Int(1)}), " 1");
  EXPECT_EQ(Line("(I2,Q)", {Int(1)}), " 1");
  EXPECT_EQ(Line("I2", {Int(1)}), "");
  EXPECT_EQ(Line("(I2,3(I2", {Int(1), Int(2)}), " 1");
  EXPECT_EQ(Line("(I2,3(I2)", {Int(1), Int(2)}), " 1 2");  // the line's own ")" missing
  // Groups nest 16 deep.
  EXPECT_EQ(Line(std::string("(").append(Repeat("1(", 16)).append("I2").append(Repeat(")", 17)).c_str(), {Int(1)}), " 1");
  EXPECT_EQ(Line(std::string("(").append(Repeat("1(", 17)).append("I2").append(Repeat(")", 18)).c_str(), {Int(1)}), "");
  // Fields wider than the record are cut at its capacity; huge repeats end.
  EXPECT_EQ(Line("(99999X,I2)", {Int(1)}).size(), static_cast<size_t>(RECORD_CAP));
  EXPECT_EQ(Line("(99999(99999(99999('ab'))))", {}).size(), static_cast<size_t>(RECORD_CAP));
  EXPECT_EQ(Line("(99999(99999(99999(0X))))", {}), "");
}

// Random formats are "(" plus up to 40 characters from the alphabet, so at most 42 bytes go into
// the 48-byte buffer. Only the record length is checked, not the text.
TEST(FormattedLines, ArbitraryFormatsStayInsideTheRecord) {
  const char alphabet[] = "(),.'\"/0123456789 AaIiFfEeXxHhQ";
  std::mt19937 rng(7);
  // The upper bound is the last visible character of the alphabet, which leaves out the
  // terminating zero.
  std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 2);
  std::uniform_int_distribution<int> length(0, 40);
  const Item items[] = {Int(-3), Real(2.5), Text("abc"), Real4(1.5f), Real(-1.0e200)};
  char format[48];
  for (int n = 0; n < 20000; ++n) {
    int len = length(rng);
    format[0] = '(';
    for (int k = 1; k <= len; ++k) format[k] = alphabet[pick(rng)];
    format[len + 1] = '\0';
    Record r;
    BuildFormatted(r, format, items, 5);
    // ASSERT ends the test at the first out-of-range length and reports the format that caused it.
    ASSERT_GE(r.len, 0) << format;
    ASSERT_LE(r.len, RECORD_CAP) << format;
  }
}

}  // namespace
}  // namespace lodscan
