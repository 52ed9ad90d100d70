// Lines of a text unit: line ends, carriage returns, NUL bytes, long lines, the last line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/text_unit.h"
#include "read_test_support.h"

namespace lodscan {
namespace {

using testing_support::TempUnit;

std::vector<std::string> AllLines(TextUnit& unit) {
  std::vector<std::string> lines;
  while (UnitNextLine(unit)) lines.push_back(unit.line);
  return lines;
}

TEST(TextUnit, SplitsLinesAtLineFeeds) {
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  };
  const std::string withNul("a\0b", 3);
  const Case cases[] = {
      {"", {}},
      {"\n", {""}},
      {"one\ntwo\n", {"one", "two"}},
      {"one\ntwo", {"one", "two"}},               // last line without its line end
      {"one\r\ntwo\r\n", {"one", "two"}},         // CR LF
      {"ab\rcd\nef\n", {"ab", "ef"}},             // CR ends the data of its line
      {"\n\nx\n\n", {"", "", "x", ""}},
      {withNul + "\n", {withNul}},                // NUL bytes are data
  };
  for (const Case& c : cases) {
    TempUnit t(c.content);
    EXPECT_EQ(AllLines(t.unit), c.lines) << "content: " << c.content;
    EXPECT_EQ(t.unit.lineNo, static_cast<long>(c.lines.size()));
    EXPECT_TRUE(t.unit.ended);
    EXPECT_FALSE(UnitNextLine(t.unit)) << "the end stays the end";
  }
}

TEST(TextUnit, KeepsAMegabyteLineWhole) {
  const std::string big(1 << 20, '7');
  TempUnit t(big + "\nnext");
  ASSERT_TRUE(UnitNextLine(t.unit));
  EXPECT_EQ(t.unit.line.size(), big.size());
  ASSERT_TRUE(UnitNextLine(t.unit));
  EXPECT_EQ(t.unit.line, "next");
  EXPECT_EQ(t.unit.lineNo, 2);
}

TEST(TextUnit, AttachTrimsTheNameAndCloseForgetsTheFile) {
  TempUnit t("x\n");
  EXPECT_STREQ(t.unit.name, "data.dat");
  EXPECT_EQ(t.unit.lineNo, 0);
  UnitClose(t.unit);
  EXPECT_EQ(t.unit.file, nullptr);
  EXPECT_FALSE(UnitNextLine(t.unit));
}

}  // namespace
}  // namespace lodscan
