// Free-form reads of the console answers: values, null values, repeat counts, "/", errors.
#include <gtest/gtest.h>

#include <string>

#include "input/free_form_reader.h"
#include "input/input_session.h"
#include "read_test_support.h"

namespace lodscan {
namespace {

using testing_support::RunTimeErrorReport;
using testing_support::TempInput;

// The value every real destination holds before its read. A case that expects KEPT shows that the
// read stored nothing, as after "/" or a null value. -7.25 is exact in binary, so EXPECT_EQ can
// compare it without tolerance.
constexpr double KEPT = -7.25;  // the destination's value before the read

// Only the first value of the answer line is stored; the rest of the line is dropped. "3*1.0" is a
// repeat count of 3 for 1.0, and "4,5" yields 4.
TEST(FreeFormRead, RealAnswers) {
  const struct {
    std::string input;
    double value;
  } cases[] = {
      {"2.5\n", 2.5},
      {"\n2.5\n", 2.5},                  // an empty line is passed over
      {"  \t \n \t 2.5  \n", 2.5},
      {"3*1.0\n", 1.0},                  // the first of three values is used
      {"1.0 2.0 3.0\n", 1.0},
      {"4,5\n", 4.0},
      {"4/\n", 4.0},
      {"-1.5E2\n", -150.0},
      {"1d-2\n", 0.01},
      {".5\n", 0.5},
      {"7", 7.0},                        // no final line break
      {"0.1\r\n", 0.1},
      {"/\n", KEPT},                     // "/" ends the read
      {",\n", KEPT},                     // a null value
      {"  , 5\n", KEPT},
      {"3*\n", KEPT},                    // three null values
      {"2* 5\n", KEPT},
  };
  for (const auto& c : cases) {
    TempInput t(c.input);
    // v starts at KEPT so that cases that store nothing can be told apart from cases that store a
    // value.
    double v = KEPT;
    FreeFormRead(t.input, v);
    // The doubles are compared exactly. For example, "0.1\r\n" must give the same double as the
    // literal 0.1, so the carriage return cannot reach the conversion.
    EXPECT_EQ(v, c.value) << "answer '" << c.input << "'";
  }
}

// The destination starts at 99, which is why "/" expects 99. 2147483647 is the largest 32-bit
// integer; the next value up is an overflow case in the bad-answer test.
TEST(FreeFormRead, IntegerAnswers) {
  const struct {
    std::string input;
    int32_t value;
  } cases[] = {
      {"3\n", 3}, {"  -4  \n", -4}, {"+12,\n", 12}, {"2*9\n", 9}, {"/\n", 99}, {"\n\n0\n", 0}, {"2147483647\n", 2147483647},
  };
  for (const auto& c : cases) {
    TempInput t(c.input);
    int32_t v = 99;
    FreeFormRead(t.input, v);
    EXPECT_EQ(v, c.value) << "answer '" << c.input << "'";
  }
}

// Each read uses up its whole line. a takes 1 from "1 2" and the 2 is lost. b passes over the
// empty second line and takes 3, so lineNo ends at 3.
TEST(FreeFormRead, EachReadStartsOnANewLine) {
  TempInput t("1 2\n\n3\n");
  int32_t a = 0, b = 0;
  FreeFormRead(t.input, a);
  FreeFormRead(t.input, b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(t.input.lineNo, 3);
}

// number is the run-time error number in the report: 25 for an invalid number, 29 for an invalid
// repeat count, 26 for overflow and 24 for end of file.
TEST(FreeFormRead, BadAnswersEndTheRunWithAReport) {
  const struct {
    std::string input;
    bool integer;
    int number;
    std::string description;
  } cases[] = {
      {"2.5\n", true, 25, "invalid number in line 1: '2.5' is not an integer"},
      {"\nabc\n", false, 25, "invalid number in line 2: 'abc' is not a real number"},
      {"1.5.2\n", false, 25, "'1.5.2' is not a real number"},
      {"-\n", true, 25, "'-' is not an integer"},
      {"2*x\n", true, 25, "'x' is not an integer"},
      {std::string(100, '9') + "x\n", false, 25, "'" + std::string(40, '9') + "...'"},
      {"0*1\n", false, 29, "invalid repeat count in line 1: '0*1'"},
      {"*5\n", true, 29, "invalid repeat count in line 1: '*5'"},
      {"-2*5\n", true, 29, "invalid repeat count"},
      {"2147483648\n", true, 26, "overflow in line 1: '2147483648' does not fit a 32-bit integer"},
      {"1E400\n", false, 26, "does not fit the range of reals"},
      {"", false, 24, "end of file"},
      {"\n \n\t\n", true, 24, "end of file: the input ends after line 3"},
  };
  for (const auto& c : cases) {
    // The trace is cut to 40 characters because one answer is 100 digits long.
    SCOPED_TRACE("answer '" + c.input.substr(0, 40) + "'");
    TempInput t(c.input);
    double real = 0.0;
    int32_t integer = 0;
    const std::string report = RunTimeErrorReport([&] {
      if (c.integer) {
        FreeFormRead(t.input, integer);
      } else {
        FreeFormRead(t.input, real);
      }
    });
    // Every report begins with a line break, the error number and "READ(console)", then "- "
    // before the description.
    const std::string head = "\nrun-time error " + std::to_string(c.number) + ": READ(console)\n- ";
    // rfind(head, 0) can only match at position 0, so this checks that the report begins with
    // head.
    EXPECT_EQ(report.rfind(head, 0), 0U) << report;
    // The description may appear anywhere in the report. In the 100-digit case, the quoted text is
    // cut to 40 nines followed by "...".
    EXPECT_NE(report.find(c.description), std::string::npos) << report;
  }
}

// Leading and trailing blanks are kept, "\r\n" is removed, an empty line comes back as "", and a
// last line with no line feed still counts. After that, the read returns false and lineNo stays at
// 3.
TEST(ReadWholeLine, GivesLinesWithoutTheirEnds) {
  TempInput t("  name.dat \r\n\nlast");
  std::string line;
  ASSERT_TRUE(ReadWholeLine(t.input, line));
  EXPECT_EQ(line, "  name.dat ");
  ASSERT_TRUE(ReadWholeLine(t.input, line));
  EXPECT_EQ(line, "");
  ASSERT_TRUE(ReadWholeLine(t.input, line));
  EXPECT_EQ(line, "last");
  EXPECT_FALSE(ReadWholeLine(t.input, line));
  EXPECT_EQ(t.input.lineNo, 3);
}

TEST(ConsoleInput, IsStandardInputNamedConsole) {
  Output out;
  const InputSession session(out);
  EXPECT_EQ(session.keyboard.in, stdin);
  EXPECT_STREQ(session.keyboard.name, "console");
}

}  // namespace
}  // namespace lodscan
