// The console's line breaks and carriage control, and the result file with its write errors.
#include "report/console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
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

// Console output into a temporary file; standard output again afterwards.
class ConsoleTest : public testing::Test {
 protected:
  void TearDown() override {
    ConsoleSetStream(stdout, false);
    if (out_ != nullptr) std::fclose(out_);
  }
  void Use(bool interactive) {
    out_ = std::tmpfile();
    ASSERT_NE(out_, nullptr);
    ConsoleSetStream(out_, interactive);
  }
  std::string Shown() { return Contents(out_); }
  std::FILE* out_ = nullptr;
};

TEST_F(ConsoleTest, RedirectedBreaksBeforeEveryRecord) {
  Use(false);
  WriteRecord(Channel::Console, Rec(" INPUT STEP FOR LINEAR SCAN:"));
  ConsoleAnswerRead();
  WriteFreeForm(Channel::Console, {Text(" LH NOT LINKED="), Real(-521.25)});
  WriteRecord(Channel::Console, Rec(" next"));
  EXPECT_EQ(Shown(), "INPUT STEP FOR LINEAR SCAN:\r\n LH NOT LINKED=    -521.250000000000000\r\nnext");
}

TEST_F(ConsoleTest, InteractiveAnswerEndsThePromptLine) {
  Use(true);
  WriteRecord(Channel::Console, Rec(" INPUT STEP FOR LINEAR SCAN:"));
  ConsoleAnswerRead();
  WriteRecord(Channel::Console, Rec("  LH NOT LINKED="));
  ConsoleAnswerRead();  // only the first record after an answer is spared the break
  ConsoleAnswerRead();
  WriteRecord(Channel::Console, Rec(" a"));
  WriteRecord(Channel::Console, Rec(" b"));
  EXPECT_EQ(Shown(), "INPUT STEP FOR LINEAR SCAN: LH NOT LINKED=a\r\nb");
}

TEST_F(ConsoleTest, DirectTextAndTheStopLine) {
  Use(false);
  ConsoleWriteDirect("Stop - Program terminated.\r\n");  // alone: no break before it
  WriteRecord(Channel::Console, Rec(" number of genes to fix 0,1 or 2"));
  ConsoleWriteDirect("Stop - Program terminated.\r\n");
  ConsoleWriteDirect("File name missing or blank - please enter file name\r\nUNIT 2? ");
  WriteRecord(Channel::Console, Rec(" x"));
  EXPECT_EQ(Shown(),
            "Stop - Program terminated.\r\n"
            "number of genes to fix 0,1 or 2\r\nStop - Program terminated.\r\n"
            "File name missing or blank - please enter file name\r\nUNIT 2? \r\nx");
}

TEST_F(ConsoleTest, WrappedMessageThenStop) {
  Use(false);
  WriteFreeForm(
      Channel::Console,
      {Text(" Groups to fix genes in are incorrect.            Should be from 1 to number of groups")});
  ConsoleWriteDirect("Stop - Program terminated.\r\n");
  EXPECT_EQ(Shown(),
            " Groups to fix genes in are incorrect.            Should be from 1 to number of\r\n"
            " groups\r\nStop - Program terminated.\r\n");
}

TEST_F(ConsoleTest, CarriageControlCharacters) {
  Use(false);
  WriteRecord(Channel::Console, Rec(" a"));
  WriteRecord(Channel::Console, Rec("0b"));      // one empty line first
  WriteRecord(Channel::Console, Rec("+c"));      // back to the start of the line
  WriteRecord(Channel::Console, Rec("100000"));  // a new page
  WriteRecord(Channel::Console, Rec(""));
  EXPECT_EQ(Shown(), "a\r\n\r\nb\rc\r\n\f00000\r\n");
}

TEST(ResultFile, WholeRecordThenCrLf) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  ResultAttach(f, "out.res");
  EXPECT_TRUE(ResultIsOpen());
  WriteRecord(Channel::Result, Rec("  MAX.LOD=   2.25000"));
  WriteRecord(Channel::Result, Rec(""));
  WriteFreeForm(Channel::Result, {Int(7)});
  EXPECT_EQ(Contents(f), "  MAX.LOD=   2.25000\r\n\r\n           7\r\n");
  ResultClose();
  EXPECT_FALSE(ResultIsOpen());
  ResultClose();  // closing twice does nothing
}

TEST(ResultFile, FailedWriteEndsTheRun) {
  std::FILE* f = std::fopen("/dev/full", "wb");
  ASSERT_NE(f, nullptr);
  ResultAttach(f, "full.res   ");
  testing::internal::CaptureStderr();
  int status = -1;
  try {
    WriteRecord(Channel::Result, Rec("    12  MAX.LOD=    .87500"));
  } catch (const RunEnd& end) {
    status = end.status;
  }
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("run-time error 30: WRITE(full.res)\n- "), std::string::npos) << err;
  EXPECT_FALSE(ResultIsOpen());  // let go, so the end of the run reports nothing more
}

}  // namespace
}  // namespace lodscan
