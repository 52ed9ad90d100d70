// Field reads: values from columns of lines by a format text, and the reports of failed reads.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "input/field_reader.h"
#include "read_test_support.h"

namespace lodscan {
namespace {

using testing_support::RunTimeErrorReport;
using testing_support::TempUnit;

// Destinations of a read described by letters: i 32-bit integer, h 16-bit integer,
// r real, t text of textLen characters. Their values come back as texts (reals in the
// shortest form that reads back to the same number).
struct Destinations {
  // Each vector holds one slot per letter of the kinds text, and dests[k] is built from slot k of
  // the vector matching letter k. The other vectors' slot k keeps its fill value. Values() reads
  // the results back from these vectors after the read, so the vectors must not be resized once
  // dests is built.
  std::vector<int32_t> i4;
  std::vector<int16_t> i2;
  std::vector<double> r8;
  std::vector<std::string> text;
  std::vector<Dest> dests;

  // The fill values (-1, -1.0, and textLen '#' characters) show up in Values() for a destination
  // the read never wrote. Any letter other than i, h or r gives a text destination over text[k] of
  // textLen characters.
  Destinations(const std::string& kinds, int textLen)
      : i4(kinds.size(), -1), i2(kinds.size(), -1), r8(kinds.size(), -1.0),
        text(kinds.size(), std::string(static_cast<size_t>(textLen), '#')) {
    for (size_t k = 0; k < kinds.size(); ++k) {
      switch (kinds[k]) {
        case 'i': dests.push_back(DestOf(i4[k])); break;
        case 'h': dests.push_back(DestOf(i2[k])); break;
        case 'r': dests.push_back(DestOf(r8[k])); break;
        default: dests.push_back(DestText(text[k].data(), textLen)); break;
      }
    }
  }

  // Switches on each destination's kind rather than on the letters. std::to_chars without a
  // precision writes the shortest text that reads back to the same double, so a read of "50" under
  // F8.3 gives "0.05".
  std::vector<std::string> Values() const {
    std::vector<std::string> out;
    for (size_t k = 0; k < dests.size(); ++k) {
      switch (dests[k].kind) {
        case Dest::Kind::Int4: out.push_back(std::to_string(i4[k])); break;
        case Dest::Kind::Int2: out.push_back(std::to_string(i2[k])); break;
        case Dest::Kind::Real8: {
          char buf[64];
          const auto res = std::to_chars(buf, buf + sizeof buf, r8[k]);
          out.emplace_back(buf, res.ptr);
          break;
        }
        case Dest::Kind::Text: out.push_back(text[k]); break;
      }
    }
    return out;
  }
};

// The format's length is passed explicitly, so the read does not rely on a terminating NUL. The
// trailing blanks and text after ")" in some cases stay part of what the reader sees.
void Read(TextUnit& unit, const std::string& format, Destinations& d) {
  FieldRead(unit, format.data(), static_cast<int>(format.size()), d.dests.data(), static_cast<int>(d.dests.size()));
}

// linesUsed is the expected unit.lineNo after the read, and values holds one text per kinds letter
// in Values() form. textLen sizes text destinations and defaults to 12.
struct ReadCase {
  std::string content;
  std::string format;
  std::string kinds;
  std::vector<std::string> values;
  long linesUsed;
  int textLen = 12;
};

// Each case gets a fresh unit and fresh destinations, so no line position or value carries over
// from one case to the next. The content is cut to 80 characters in the message because some cases
// use long lines.
void CheckReads(const ReadCase* begin, const ReadCase* end) {
  for (const ReadCase* c = begin; c != end; ++c) {
    TempUnit t(c->content);
    Destinations d(c->kinds, c->textLen);
    Read(t.unit, c->format, d);
    EXPECT_EQ(d.Values(), c->values) << "format " << c->format << " on '" << c->content.substr(0, 80) << "'";
    EXPECT_EQ(t.unit.lineNo, c->linesUsed) << "format " << c->format;
  }
}

// Right-aligns each value in width columns, for example Numbers(1, 3, 3) gives "  1  2  3". Width
// must be at least the digit count of every value.
std::string Numbers(int from, int to, int width) {
  std::string s;
  for (int v = from; v <= to; ++v) {
    const std::string n = std::to_string(v);
    s += std::string(static_cast<size_t>(width) - n.size(), ' ') + n;
  }
  return s;
}

// The expected texts of the values Numbers writes for the same bounds.
std::vector<std::string> Range(int from, int to) {
  std::vector<std::string> out;
  for (int v = from; v <= to; ++v) out.push_back(std::to_string(v));
  return out;
}

TEST(FieldRead, IntegerFields) {
  // I2 on "100" takes only two columns, giving 10. Blanks count for nothing unless BZ is set, so
  // "1 2" under BZ,I3 gives 102. Commas end a field early, and empty fields give 0. Z without a
  // width is expected to take 4 digits for a 16-bit and 8 for a 32-bit destination, so "FFFF"
  // gives -1.
  const ReadCase cases[] = {
      {"7\n", "(I2)", "i", {"7"}, 1},
      {"73\n", "(I2)", "i", {"73"}, 1},
      {"\n", "(I2)", "i", {"0"}, 1},
      {" 1\n", "(I2)", "i", {"1"}, 1},
      {"1 \n", "(I2)", "i", {"1"}, 1},
      {"100\n", "(I2)", "i", {"10"}, 1},
      {"12", "(I2)", "i", {"12"}, 1},  // no final line break
      {"  10   3\n", "(4I4)", "iiii", {"10", "3", "0", "0"}, 1},
      {"1,2,3,4\n", "(4I4)", "iiii", {"1", "2", "3", "4"}, 1},
      {"1,,3\n", "(4I4)", "iiii", {"1", "0", "3", "0"}, 1},
      {"1,2 3\n", "(I2,2X,I2)", "ii", {"1", "3"}, 1},
      {"  2\n", "(I3)", "h", {"2"}, 1},
      {"1 2\n", "(BZ,I3)", "i", {"102"}, 1},
      {"1\n", "(BZ,I3)", "i", {"1"}, 1},  // the line's end adds no zeros
      {"-32767 32767\n", "(2I7)", "hh", {"-32767", "32767"}, 1},
      {"00FF\n", "(Z4)", "h", {"255"}, 1},
      {"FFFF0000000A\n", "(Z,Z)", "hi", {"-1", "10"}, 1},
      // Twenty fields a line: fifty values take three lines, the rest of the third is skipped.
      {Numbers(1, 20, 3) + "\n" + Numbers(21, 40, 3) + "\n" + Numbers(41, 50, 3) + "junk\n99\n", "(20I3)",
       std::string(50, 'i'), Range(1, 50), 3},
      {"1\n2\n", "(I2,/,I2)", "ii", {"1", "2"}, 2},
      {"1\n2\n", "(I2/)", "i", {"1"}, 2},
      {"1\n2\n", "(/,I2)", "", {}, 2},
      {"1\n2\n", "(5I3)", "", {}, 1},
      {"  1  2  3  4  5\n", "(5I3)" + std::string(250, ' '), "iiiii", Range(1, 5), 1},
      {"  1  2\n", "( 2 i 3 ) any text (", "ii", {"1", "2"}, 1},
      // Positions.
      {"1234567\n", "(T5,I2)", "i", {"56"}, 1},
      {"12345\n", "(I5,TL4,I1)", "ii", {"12345", "2"}, 1},
      {"12345\n", "(5X,TL10,I2)", "i", {"12"}, 1},
      {"12345\n", "(1X,TR2,I2)", "i", {"45"}, 1},
      {"12\n", "(T100,I2)", "i", {"0"}, 1},
      {"12\n", "(T2147483647,I2)", "i", {"0"}, 1},
      {"12\n", "(I2147483647)", "i", {"12"}, 1},
      {"12\n", "(2147483647(2147483647(2147483647(1X))),I2)", "i", {"0"}, 1},
      {"12\n", "(TL2147483647,T2147483647,TL2147483646,I2)", "i", {"12"}, 1},
      // After the last destination the read ends at the next field descriptor or ":".
      {"1\n", "(I2,I3,Q)", "i", {"1"}, 1},
      {"1\n", "(I2,:,'text')", "i", {"1"}, 1},
      {"1\n", "(I2,2147483647(2147483647(1X)))", "i", {"1"}, 1},
      {"1\n", "(I2,2147483647(1X,:))", "i", {"1"}, 1},
  };
  CheckReads(std::begin(cases), std::end(cases));
}

// Without a point in the field, F8.3 places it three digits from the right, so "50" gives 0.05. An
// explicit point overrides this. With no exponent, 2P divides by 100 (125 to 1.25) and -1P
// multiplies by 10. An exponent in the field cancels the scale, so 1.25E1 gives 12.5.
TEST(FieldRead, RealFields) {
  const ReadCase cases[] = {
      {"  2    35.5\n", "(I3,F8.3)", "ir", {"2", "35.5"}, 1},
      {"  2      50\n", "(I3,F8.3)", "ir", {"2", "0.05"}, 1},
      {"  2     50.\n", "(I3,F8.3)", "ir", {"2", "50"}, 1},
      {"  2\n", "(I3,F8.3)", "ir", {"2", "0"}, 1},
      {"          25\n", "(E12.5)", "r", {"0.00025"}, 1},
      {"       2.5E1\n", "(E12.5)", "r", {"25"}, 1},
      {"   125\n", "(10F6.1)", "r", {"12.5"}, 1},
      {"1.5,2,3.25\n", "(3F8.2)", "rrr", {"1.5", "0.02", "3.25"}, 1},
      {"1D2 1.5\n", "(D4.2,G10.3E2)", "rr", {"1", "1.5"}, 1},
      {"125\n", "(2P,F8.0)", "r", {"1.25"}, 1},
      {"125\n", "(-1PF8.0)", "r", {"1250"}, 1},
      {"1.25E1\n", "(2P,F8.0)", "r", {"12.5"}, 1},
      {"1 5\n", "(BZ,F4.1)", "r", {"10.5"}, 1},
      // Reversion starts again at the group, on a new line.
      {"11 22  3.5\n33 44  4.5\n", "(2(I2,1X),F5.1)", "iiriir", {"11", "22", "3.5", "33", "44", "4.5"}, 2},
      {" 2.5 7  8\n11 12\n", "(F4.1,2(I2,1X))", "riiii", {"2.5", "7", "8", "11", "12"}, 2},
  };
  CheckReads(std::begin(cases), std::end(cases));
}

// When the field width exceeds the destination length, the rightmost characters are kept ("abcde"
// A5 into 3 gives "cde"). Columns past the line's end count as blanks ("abcd" gives "cd "). A
// shorter field is blank-padded on the right. A CR before the line break is not text, while a NUL
// is kept.
TEST(FieldRead, TextFields) {
  const std::string parameterLine =
      "MEAN          1  0 1         0.0         0.1       -10.0        10.0";
  const std::string nul("a\0b", 3);
  const ReadCase cases[] = {
      {std::string(300, 'x') + "\n", "(A255)", "t", {std::string(255, 'x')}, 1, 255},
      {"0123456789\n", "(A255)", "t", {"0123456789" + std::string(245, ' ')}, 1, 255},
      {"abcde\n", "(A5)", "t", {"cde"}, 1, 3},
      {"abcd\n", "(A5)", "t", {"cd "}, 1, 3},
      {"ab\n", "(A5)", "t", {"   "}, 1, 3},
      {"abcdef\n", "(A)", "t", {"abc"}, 1, 3},
      {"abc\n", "(A2)", "t", {"ab   "}, 1, 5},
      {"abc\r\n", "(A5)", "t", {"abc  "}, 1, 5},
      {nul + "\n", "(A3)", "t", {nul}, 1, 3},
      {"1,2\n", "(A3)", "t", {"1,2"}, 1, 3},  // a comma is text in a text field
      {parameterLine + "\n", "(A12,2I3,I2,4E12.5)", "tiiirrrr",
       {"MEAN        ", "1", "0", "1", "0", "0.1", "-10", "10"}, 1, 12},
  };
  CheckReads(std::begin(cases), std::end(cases));
}

// The first read takes 255 characters of a 1 MiB line yet uses the whole line. The second takes
// "1" and drops " 2 3", so the third read gets 4 from the next line, leaving lineNo at 3.
TEST(FieldRead, EachReadStartsOnTheLineAfterTheLastOneUsed) {
  TempUnit t(std::string(1 << 20, '7') + "\n1 2 3\n4\n5");
  int32_t a = 0, b = 0;
  char text[255];
  FieldRead(t.unit, "(A255)", {DestText(text, 255)});
  EXPECT_EQ(std::string(text, 255), std::string(255, '7'));
  FieldRead(t.unit, "(I1)", {DestOf(a)});
  FieldRead(t.unit, "(I1)", {DestOf(b)});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 4);
  EXPECT_EQ(t.unit.lineNo, 3);
}

// number is the run-time error number expected in the report's first line. The description only
// has to appear somewhere in the report.
struct ErrorCase {
  std::string content;
  std::string format;
  std::string kinds;
  int number;
  std::string description;  // a part of the description
};

// Nested(16) puts 16 groups inside the format's own parentheses around I1. Nested(17) is one level
// too many.
std::string Nested(int depth) {
  return "(" + std::string(static_cast<size_t>(depth), '(') + "I1" + std::string(static_cast<size_t>(depth), ')') + ")";
}

// The cases expect 24 for end of file, 25 for invalid text, 26 for overflow, 27 for a field that
// does not suit its destination and 28 for a format fault. Field text is quoted cut to 40
// characters plus "...", and an unprintable byte shows as '?'.
TEST(FieldRead, FailedReadsEndTheRunWithAReport) {
  const ErrorCase cases[] = {
      {"1.5\n", "(I3)", "i", 25, "invalid number in line 1, columns 1-3: '1.5' is not an integer"},
      {"x\n7\n", "(I1/I1)", "ii", 25, "invalid number in line 1, columns 1-1: 'x' is not an integer"},
      {"1\n2.5.\n", "(I1/F8.2)", "ir", 25, "line 2, columns 1-4: '2.5.' is not a real number"},
      {std::string("1\0", 2) + "\n", "(I2)", "i", 25, "'1?' is not an integer"},
      {"XYZ\n", "(Z4)", "h", 25, "'XYZ' is not a hexadecimal number"},
      {std::string(50, '1') + "x\n", "(I100)", "i", 25, "'" + std::string(40, '1') + "...' is not an integer"},
      {"32768\n", "(I6)", "h", 26, "overflow in line 1, columns 1-5: '32768' does not fit a 16-bit integer"},
      {"2147483648\n", "(I12)", "i", 26, "does not fit a 32-bit integer"},
      {"1E999\n", "(F8.3)", "r", 26, "does not fit the range of reals"},
      {std::string(1 << 20, '7') + "\n", "(I2000000)", "i", 26, "does not fit a 32-bit integer"},
      {"1\n", "(F8.3)", "i", 27, "descriptor mismatch in line 1: F field for a 32-bit integer (value 1 of the read)"},
      {"1\n", "(I3)", "r", 27, "I field for a real"},
      {"1 2\n", "(I2,L2)", "ih", 27, "L field for a 16-bit integer (value 2 of the read)"},
      {"1\n", "(A3)", "i", 27, "A field for a 32-bit integer"},
      {"1\n", "(I3)", "t", 27, "I field for a text"},
      {"1\n", "(Z4)", "r", 27, "Z field for a real"},
      {"1\n", "(1X)", "i", 27, "the format has no field descriptor for value 1 of the read"},
      {"1 2\n", "(I2,(1X))", "ii", 27, "the format has no field descriptor for value 2 of the read"},
      {"", "(I2)", "i", 24, "end of file: the file ends before line 1"},
      {"", "(A255)", "", 24, "end of file: the file ends before line 1"},
      {"1\n2\n", "(I2/I2/I2)", "iii", 24, "the file ends before line 3"},
      {"1\n2\n", "(I2)", "iii", 24, "the file ends before line 3"},
      {"1", "(I2/)", "i", 24, "the file ends before line 2"},
      {"1\n2\n3\n", "(2147483647(/),I2)", "i", 24, "the file ends before line 4"},
      {"1\x1a\n", "(I3)", "i", 24, "end of file: Ctrl-Z in line 1, column 2"},
      {"1\n", "(I)", "i", 28, "format error at character 2 of '(I)': width missing after I (reading line 1)"},
      {"1\n", "I2", "i", 28, "the format does not begin with '('"},
      {"1\n", "('x',I2)", "i", 28, "literal text in a format used for reading"},
      {"1\n", "(I2", "ii", 28, "format error at the end of '(I2': final ')' missing"},
      {"1\n", Nested(17), "i", 28, "groups nested more than 16 deep"},
      {"1\n", "(I2,99999999999(1X))", "i", 28, "number too large"},
      {"1\n", "(" + std::string(300, 'X') + ")", "i", 28, "of '(" + std::string(39, 'X') + "...': number missing"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE("format " + c.format + " on '" + c.content.substr(0, 40) + "'");
    TempUnit t(c.content);
    Destinations d(c.kinds, 12);
    // Whatever the read reports comes back as one text, checked below against the head and the
    // description.
    const std::string report = RunTimeErrorReport([&] { Read(t.unit, c.format, d); });
    const std::string head = "\nrun-time error " + std::to_string(c.number) + ": READ(data.dat)\n- ";
    // rfind with position 0 only matches at the start, so this checks that the report begins with
    // the head.
    EXPECT_EQ(report.rfind(head, 0), 0U) << report;
    EXPECT_NE(report.find(c.description), std::string::npos) << report;
    // Holds even for the 1 MiB line and the 300-character format, because quoted text is cut
    // short.
    EXPECT_LT(report.size(), 300U) << "the report stays short";
    EXPECT_TRUE(!report.empty() && report.back() == '\n');
  }
}

}  // namespace
}  // namespace lodscan
