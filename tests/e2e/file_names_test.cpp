// File names: blank names in the control file taken from the command line, then asked for.
#include <gtest/gtest.h>

#include <string>

#include "e2e/fixtures.h"
#include "e2e/sandbox.h"

namespace lodscan::test {
namespace {

TEST(FileNames, BlankNamesTakeTheArgumentsInOrder) {
  Sandbox box;
  ControlLines control;
  control.data = "";
  control.parameters = "   ";
  control.result = "  out.res  ";  // blanks around a name do not count
  box.Write("lodscan.par", ControlFile(control));
  box.Write("first.dat", DataFile({}));
  box.Write("second.prm", ParameterFile(DefaultParameterLines()));
  const ProgramRun run = box.Run("5\n0\n", {"first.dat", "second.prm"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(box.Exists("out.res"));
}

TEST(FileNames, NameMissingEverywhereIsAskedAtTheConsole) {
  ControlLines control;
  control.data = "";
  control.result = "";
  Sandbox box;
  WriteDefaultInputs(box, control);
  // The data file name comes from the argument; the result file name, asked after the
  // step answer, is blank once and then given.
  const ProgramRun run = box.Run("5\n   \nasked.res\n0\n", {"cross.dat"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string prompt = "File name missing or blank - please enter file name\r\nUNIT 2? ";
  const std::string expectedStart = "INPUT STEP FOR LINEAR SCAN:\r\n" + prompt + "\r\n" + prompt + "\r\n LH NOT LINKED=";
  EXPECT_EQ(run.out.substr(0, expectedStart.size()), expectedStart);
  EXPECT_TRUE(box.Exists("asked.res"));
}

TEST(FileNames, EndOfInputAtTheFileNamePromptIsAReadError) {
  ControlLines control;
  control.parameters = "";
  Sandbox box;
  WriteDefaultInputs(box, control);
  const ProgramRun run = box.Run("");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "File name missing or blank - please enter file name\r\nUNIT 1? ");
  EXPECT_NE(run.err.find("READ(console)"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace lodscan::test

namespace lodscan::test {
namespace {

// A name cut to fit would open or create another file: it is refused instead.
TEST(FileNames, NameLongerThanTheTextIsRefused) {
  Sandbox box;
  ControlLines control;
  control.data = "";
  WriteDefaultInputs(box, control);
  const ProgramRun run = box.Run("", {std::string(300, 'd')});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("run-time error 32: OPEN(ddd"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("longer than 255 characters"), std::string::npos) << run.err;
  EXPECT_FALSE(box.Exists(std::string(255, 'd')));
}

}  // namespace
}  // namespace lodscan::test
