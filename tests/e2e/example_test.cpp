// The bundled example analysis runs to its end and writes its whole result file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/sandbox.h"

namespace lodscan::test {
namespace {

// Runs the bundled example script through the shell, passing it the executable and an output
// folder in the sandbox, and sends its console output to a file so a failed run can show it.
TEST(Example, HypertensionBackcrossAnalysis) {
  Sandbox box;
  const std::string command = std::string("sh '") + LODSCAN_SOURCE_DIR + "/examples/hyper/analyse.sh' '" +
                              LODSCAN_EXE + "' '" + box.dir() + "/out' > '" + box.dir() + "/console.txt'";
  ASSERT_EQ(std::system(command.c_str()), 0) << box.Read("console.txt");
  const std::vector<std::string> result = CrLfLines(box.Read("out/hyper.res"));
  // The smallest file the checks below can read: an opening line, seven group headers, one maximum
  // line and 100 numbered lines after it.
  ASSERT_GE(result.size(), 1u + 7 + 1 + 100);
  EXPECT_EQ(result.front().substr(0, 5), "*****");
  int headers = 0;
  for (const auto& line : result) headers += line.rfind("   scan: group ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(headers, 7);
  EXPECT_EQ(result[result.size() - 101].substr(0, 10), "  MAX.LOD=");
  EXPECT_EQ(result.back().substr(0, 16), "   100  MAX.LOD=");
}

}  // namespace
}  // namespace lodscan::test
