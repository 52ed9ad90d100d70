// lodscan warns on standard error of a trait its class means cannot resolve after the transformation, and of no other.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/fixtures.h"
#include "e2e/sandbox.h"

namespace lodscan::test {
namespace {

std::string BundledExampleFile(const std::string& name) {
  std::ifstream in(std::string(LODSCAN_SOURCE_DIR) + "/examples/hyper/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A small-scale trait runs to its end as before, with the warning on standard error only.
TEST(TraitResolution, ProgramWarnsOfASmallScaleTraitOnStandardError) {
  Sandbox box;
  box.Write("lodscan.par", ControlFile({}));
  DataLines data;
  data.individualFormat = "(2F10.6,5I2)";
  for (auto& row : data.individuals) {
    const double t1 = std::stod(row.substr(0, 8));
    char line[64];
    std::snprintf(line, sizeof line, "%10.6f%10.6f%s", 0.05 + (t1 - 11.0) / 250.0, 20.0, row.substr(16).c_str());
    row = line;
  }
  box.Write("cross.dat", DataFile(data));
  std::vector<std::string> lines = DefaultParameterLines();
  lines.front() = ParameterLine("MEAN", 1, 1, -2.7, 0.1, -10.0, 10.0);
  box.Write("model.prm", ParameterFile(lines));
  const ProgramRun run = box.Run("10\n0\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.find("warning"), std::string::npos);
  EXPECT_EQ(run.err.rfind("warning: trait 1 of cross.dat varies too little", 0), 0u) << run.err;

  Sandbox bundled;
  for (const char* f : {"hyper.dat", "hyper.prm", "lodscan.par"}) bundled.Write(f, BundledExampleFile(f));
  const ProgramRun usual = bundled.Run("10\n0\n");
  EXPECT_EQ(usual.status, 0);
  EXPECT_EQ(usual.err, "");
}

}  // namespace
}  // namespace lodscan::test
