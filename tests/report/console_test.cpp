// The console's line breaks and carriage control, and the result file with its write errors.
#include "report/console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "report/free_form.h"
#include "report/run_end.h"

namespace lodscan {
namespace {

Record Rec(const char* s) {
  Record r{};
  Append(r, s, static_cast<int>(std::strlen(s)));
  return r;
}

std::string Contents(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string out;
  char buf[256];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  return out;
}

// Console output into a temporary file, through an output of the test's own.
class ConsoleTest : public testing::Test {
 protected:
  void TearDown() override {
    output_.reset();
    if (file_ != nullptr) std::fclose(file_);
  }
  void Use(bool interactive) {
    file_ = std::tmpfile();
    ASSERT_NE(file_, nullptr);
    output_ = std::make_unique<Output>(file_, interactive);
  }
  Output& out() { return *output_; }
  std::string Shown() { return Contents(file_); }
  std::FILE* file_ = nullptr;
  std::unique_ptr<Output> output_;
};

TEST_F(ConsoleTest, RedirectedBreaksBeforeEveryRecord) {
  Use(false);
  out().Write(Channel::Console, Rec(" INPUT STEP FOR LINEAR SCAN:"));
  out().AnswerRead();
  WriteFreeForm(out(), Channel::Console, {Text(" LH NOT LINKED="), Real(-521.25)});
  out().Write(Channel::Console, Rec(" next"));
  EXPECT_EQ(Shown(), "INPUT STEP FOR LINEAR SCAN:\r\n LH NOT LINKED=    -521.250000000000000\r\nnext");
}

TEST_F(ConsoleTest, InteractiveAnswerEndsThePromptLine) {
  Use(true);
  out().Write(Channel::Console, Rec(" INPUT STEP FOR LINEAR SCAN:"));
  out().AnswerRead();
  out().Write(Channel::Console, Rec("  LH NOT LINKED="));
  out().AnswerRead();  // only the first record after an answer is spared the break
  out().AnswerRead();
  out().Write(Channel::Console, Rec(" a"));
  out().Write(Channel::Console, Rec(" b"));
  EXPECT_EQ(Shown(), "INPUT STEP FOR LINEAR SCAN: LH NOT LINKED=a\r\nb");
}

TEST_F(ConsoleTest, DirectTextAndTheStopLine) {
  Use(false);
  out().WriteDirect("Stop - Program terminated.\r\n");  // alone: no break before it
  out().Write(Channel::Console, Rec(" number of genes to fix 0,1 or 2"));
  out().WriteDirect("Stop - Program terminated.\r\n");
  out().WriteDirect("File name missing or blank - please enter file name\r\nUNIT 2? ");
  out().Write(Channel::Console, Rec(" x"));
  EXPECT_EQ(Shown(),
            "Stop - Program terminated.\r\n"
            "number of genes to fix 0,1 or 2\r\nStop - Program terminated.\r\n"
            "File name missing or blank - please enter file name\r\nUNIT 2? \r\nx");
}

TEST_F(ConsoleTest, WrappedMessageThenStop) {
  Use(false);
  WriteFreeForm(
      out(), Channel::Console,
      {Text(" Groups to fix genes in are incorrect.            Should be from 1 to number of groups")});
  out().WriteDirect("Stop - Program terminated.\r\n");
  EXPECT_EQ(Shown(),
            " Groups to fix genes in are incorrect.            Should be from 1 to number of\r\n"
            " groups\r\nStop - Program terminated.\r\n");
}

TEST_F(ConsoleTest, CarriageControlCharacters) {
  Use(false);
  out().Write(Channel::Console, Rec(" a"));
  out().Write(Channel::Console, Rec("0b"));      // one empty line first
  out().Write(Channel::Console, Rec("+c"));      // back to the start of the line
  out().Write(Channel::Console, Rec("100000"));  // a new page
  out().Write(Channel::Console, Rec(""));
  EXPECT_EQ(Shown(), "a\r\n\r\nb\rc\r\n\f00000\r\n");
}

// The line break a record would write comes at once: the bytes stay the same.
TEST_F(ConsoleTest, EndingTheLineEarlyKeepsTheBytes) {
  Use(false);
  out().EndConsoleLine();  // nothing on the line yet: nothing written
  out().Write(Channel::Console, Rec(" a"));
  out().EndConsoleLine();
  out().Write(Channel::Console, Rec(" b"));
  out().WriteDirect("Stop - Program terminated.\r\n");
  EXPECT_EQ(Shown(), "a\r\nb\r\nStop - Program terminated.\r\n");
}

TEST(ResultFile, WholeRecordThenCrLf) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  Output out;
  out.AttachResult(f, "out.res");
  EXPECT_TRUE(out.ResultIsOpen());
  out.Write(Channel::Result, Rec("  MAX.LOD=   2.25000"));
  out.Write(Channel::Result, Rec(""));
  WriteFreeForm(out, Channel::Result, {Int(7)});
  EXPECT_EQ(Contents(f), "  MAX.LOD=   2.25000\r\n\r\n           7\r\n");
  out.CloseResult();
  EXPECT_FALSE(out.ResultIsOpen());
  out.CloseResult();  // closing twice does nothing
}

TEST(ResultFile, FailedWriteEndsTheRun) {
  std::FILE* f = std::fopen("/dev/full", "wb");
  ASSERT_NE(f, nullptr);
  Output out;
  out.AttachResult(f, "full.res   ");
  int status = -1;
  std::string report;
  try {
    out.Write(Channel::Result, Rec("    12  MAX.LOD=    .87500"));
  } catch (const RunEnd& end) {
    status = end.status;
    report = end.report;
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(report.rfind("\nrun-time error 30: WRITE(full.res)\n- ", 0), 0u) << report;
  EXPECT_FALSE(out.ResultIsOpen());  // let go, so the end of the run reports nothing more
}

}  // namespace
}  // namespace lodscan
