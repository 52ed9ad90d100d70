// NAME.effects.tsv: the genotype effect at every scanned group's peak, its standard error, share of variance and scale.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/fixtures.h"
#include "e2e/sandbox.h"

namespace lodscan::test {
namespace {

const std::string HEADER = "group\tchromosome\tposition\tlod\teffect\tse\tvariance_explained\tindividuals\tscale\tunit";
const std::string MANIFEST = "field\tindex\tvalue\nformat\t0\tlodscan analysis folder 1\n";

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream text(line);
  std::string cell;
  while (std::getline(text, cell, '\t')) cells.push_back(cell);
  return cells;
}

std::vector<std::vector<std::string>> Rows(const std::string& table) {
  std::vector<std::vector<std::string>> rows;
  std::stringstream text(table);
  std::string line;
  while (std::getline(text, line)) rows.push_back(Cells(line));
  return rows;
}

struct Peak {
  int group = 0;
  std::string position;  // as the result file writes it
  std::string lod;
};

// Each scanned group's peak as the result file shows it: the first position of its largest
// five-decimal LOD.
std::vector<Peak> ResultPeaks(const std::string& result) {
  std::vector<Peak> peaks;
  double best = 0.0;
  for (const std::string& line : CrLfLines(result)) {
    if (line.find("scan: group") != std::string::npos) {
      peaks.push_back({std::stoi(line.substr(line.find("group") + 5)), "", ""});
      continue;
    }
    if (line.size() != 178 || peaks.empty()) continue;
    const double lod = std::stod(line.substr(40, 10));
    if (peaks.back().lod.empty() || lod > best) {
      peaks.back().position = line.substr(0, 6);
      peaks.back().lod = line.substr(40, 10);
      best = lod;
    }
  }
  return peaks;
}

double Number(const std::string& cell) { return std::stod(cell); }

// One row per scanned group at the peak the result file shows, with the LOD there, the
// effect and its standard error, the share of variance 100 (1 - 10^(-2 LOD / n)), the
// individuals, and the analysed scale of a folder without a manifest. Fixed genes' groups
// are not scanned and have no row.
TEST(EffectsTable, OneRowPerScannedGroupAtItsPeak) {
  const struct {
    const char* name;
    ControlLines control;
    std::vector<std::string> args;
  } cases[] = {
      {"no fixed gene", {}, {}},
      {"a fixed gene in group 2", {}, {"--fix", "2@10"}},
  };
  for (const auto& c : cases) {
    Sandbox box;
    WriteDefaultInputs(box, c.control);
    const ProgramRun run = box.Run("2.5\n0\n", c.args);
    ASSERT_EQ(run.status, 0) << c.name << run.err;
    const std::vector<Peak> peaks = ResultPeaks(box.Read("cross.res"));
    const auto rows = Rows(box.Read("cross.effects.tsv"));
    ASSERT_EQ(rows.size(), peaks.size() + 1) << c.name;
    EXPECT_EQ(rows[0], Cells(HEADER)) << c.name;
    for (size_t k = 0; k < peaks.size(); ++k) {
      const std::vector<std::string>& row = rows[k + 1];
      ASSERT_EQ(row.size(), 10u) << c.name;
      EXPECT_EQ(std::stoi(row[0]), peaks[k].group) << c.name;
      EXPECT_EQ(row[1], std::to_string(peaks[k].group)) << c.name << ": the label names the group";
      EXPECT_NEAR(Number(row[2]), std::stod(peaks[k].position), 0.005) << c.name;
      const double lod = Number(row[3]);
      EXPECT_NEAR(lod, std::stod(peaks[k].lod), 0.0000051) << c.name;
      EXPECT_GT(Number(row[5]), 0.0) << c.name;
      EXPECT_EQ(row[7], "20") << c.name;
      EXPECT_NEAR(Number(row[6]), 100.0 * (1.0 - std::pow(10.0, -2.0 * lod / 20.0)), 1e-9) << c.name;
      EXPECT_EQ(row[8], "analysed") << c.name;
      EXPECT_EQ(row[9], "NA") << c.name;
    }
  }
}

// The first trait of the default data rises with genotype 3 at group 1's second marker: the
// effect there (genotype 1 less genotype 3) is negative. With the manifest's trait_scale the
// effect and its standard error are on the trait's own scale, that many times as large, and
// the table says which scale and unit; a trait_scale of NA keeps the analysed scale.
TEST(EffectsTable, ScaleAndUnitFromTheManifest) {
  Sandbox plain;
  WriteDefaultInputs(plain);
  ASSERT_EQ(plain.Run("2.5\n0\n").status, 0);
  const std::vector<std::string> analysed = Rows(plain.Read("cross.effects.tsv"))[1];
  EXPECT_LT(Number(analysed[4]), 0.0);
  const struct {
    const char* name;
    std::string rows;
    double factor;
    std::string scale, unit;
  } cases[] = {
      {"measured", "transform\t0\tnone\ntrait\t1\tbp\ntrait_scale\t1\t2.5\ntrait_offset\t1\t11\n", 2.5, "measured",
       "NA"},
      {"measured, with a unit", "trait_scale\t1\t0.5\ntrait_unit\t1\tmmHg\n", 0.5, "measured", "mmHg"},
      {"log10", "transform\t0\tnone\ntrait_transform\t1\tlog\ntrait_scale\t1\t4\n", 4.0, "log10", "NA"},
      {"no factor", "transform\t0\tfixed\ntrait_scale\t1\tNA\ntrait_unit\t1\tg\n", 1.0, "analysed", "g"},
      {"another trait's factor", "trait_scale\t2\t3\n", 1.0, "analysed", "NA"},
  };
  for (const auto& c : cases) {
    Sandbox box;
    WriteDefaultInputs(box);
    box.Write("analysis.tsv", MANIFEST + c.rows);
    const ProgramRun run = box.Run("2.5\n0\n");
    ASSERT_EQ(run.status, 0) << c.name << run.err;
    EXPECT_EQ(box.Read("cross.res"), plain.Read("cross.res")) << c.name;
    const std::vector<std::string> row = Rows(box.Read("cross.effects.tsv"))[1];
    EXPECT_DOUBLE_EQ(Number(row[4]), c.factor * Number(analysed[4])) << c.name;
    EXPECT_DOUBLE_EQ(Number(row[5]), c.factor * Number(analysed[5])) << c.name;
    EXPECT_EQ(row[3], analysed[3]) << c.name;
    EXPECT_EQ(row[6], analysed[6]) << c.name;
    EXPECT_EQ(row[8], c.scale) << c.name;
    EXPECT_EQ(row[9], c.unit) << c.name;
  }
}

// The table's name beside the result file, refused like the result file's when it would
// replace an input; an earlier table goes when the result file opens, so that a run that
// stops during its scan leaves none of another run.
TEST(EffectsTable, NameRefusedForAnInputAndEarlierTableRemoved) {
  {
    Sandbox box;
    ControlLines control;
    control.data = "cross.effects.tsv";
    WriteDefaultInputs(box, control);
    box.Write("cross.effects.tsv", DataFile({}));
    const ProgramRun run = box.Run("2.5\n0\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("EFFECTS TABLE cross.effects.tsv IS THE SAME FILE AS THE DATA FILE"), std::string::npos)
        << run.out;
    EXPECT_FALSE(box.Exists("cross.res"));
    EXPECT_FALSE(box.Exists("cross.run.tsv"));
    EXPECT_EQ(box.Read("cross.effects.tsv"), DataFile({}));
  }
  {
    Sandbox box;
    ControlLines control;
    control.nfix = " 1";
    control.fixedGenes = {"  2  25.000"};  // beyond the group's last marker: NON REULEZZZ
    WriteDefaultInputs(box, control);
    box.Write("cross.effects.tsv", "an earlier run's table\n");
    const ProgramRun run = box.Run("2.5\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("NON REULEZZZ"), std::string::npos) << run.out;
    EXPECT_TRUE(box.Exists("cross.res"));
    EXPECT_FALSE(box.Exists("cross.effects.tsv"));
  }
}

}  // namespace
}  // namespace lodscan::test
