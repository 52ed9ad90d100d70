// What lodscan takes from analysis.tsv: the population's recombination, and the trait's scale for the effects.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/field_table.h"
#include "e2e/fixtures.h"
#include "e2e/sandbox.h"

namespace lodscan::test {
namespace {

const std::string HEADER = "field\tindex\tvalue\nformat\t0\tlodscan analysis folder 1\n";

std::string RecordValue(const Sandbox& box, const std::string& field, int64_t index = 0) {
  const auto table = ParseFieldTable(box.Read("cross.run.tsv"));
  if (!std::holds_alternative<FieldTable>(table)) return "(no record)";
  const FieldRow* row = std::get<FieldTable>(table).Find(field, index);
  return row != nullptr ? row->value : "(none)";
}

// The LOD column of every position line of the result file.
std::vector<std::string> Lods(const std::string& result) {
  std::vector<std::string> lods;
  for (const std::string& line : CrLfLines(result)) {
    if (line.size() == 178) lods.push_back(line.substr(40, 10));
  }
  return lods;
}

// The run without a manifest, for comparison.
std::string ResultWithoutManifest() {
  Sandbox box;
  WriteDefaultInputs(box);
  const ProgramRun run = box.Run("2.5\n0\n");
  EXPECT_EQ(run.status, 0) << run.err;
  return box.Read("cross.res");
}

// The cross row chooses the recombination between a position and its flanking markers. A
// backcross, doubled haploids (one meiosis each) and a manifest without the row give the
// bytes of a folder without a manifest; the inbred lines' larger fractions pull the
// probabilities between markers towards 1/2 and change the LODs there.
// The run record names the cross when the manifest does.
TEST(FolderManifestCross, ChoosesTheRecombination) {
  const std::string plain = ResultWithoutManifest();
  const struct {
    const char* name;
    std::string manifest;
    bool sameAsPlain;
    std::string recorded;
  } cases[] = {
      {"no cross row", HEADER, true, "(none)"},
      {"backcross", HEADER + "cross\t0\tbc\n", true, "bc"},
      {"doubled haploids", HEADER + "cross\t0\tdh\n", true, "dh"},
      {"lines by selfing", HEADER + "cross\t0\triself\n", false, "riself"},
      {"lines by sib mating", HEADER + "cross\t0\trisib\n", false, "risib"},
  };
  std::vector<std::string> inbred;
  for (const auto& c : cases) {
    Sandbox box;
    WriteDefaultInputs(box);
    box.Write("analysis.tsv", c.manifest);
    const ProgramRun run = box.Run("2.5\n0\n");
    ASSERT_EQ(run.status, 0) << c.name << run.err;
    EXPECT_EQ(run.err, "") << c.name;
    const std::string result = box.Read("cross.res");
    EXPECT_EQ(result == plain, c.sameAsPlain) << c.name;
    EXPECT_EQ(RecordValue(box, "cross"), c.recorded) << c.name;
    if (c.sameAsPlain) continue;
    const std::vector<std::string> lods = Lods(result);
    const std::vector<std::string> bc = Lods(plain);
    ASSERT_EQ(lods.size(), bc.size()) << c.name;
    // Group 2's second position (2.5 cM) lies between its markers at 0 and 20 cM.
    EXPECT_NE(lods[14], bc[14]) << c.name;
    inbred.push_back(result);
  }
  ASSERT_EQ(inbred.size(), 2u);
  EXPECT_NE(inbred[0], inbred[1]) << "selfing and sib mating differ";
}

// The permutation test's bounds take the lines' probabilities as every fit does: the
// positions it passes over change nothing (the checking mode fits them too and would stop),
// whatever the thread count.
TEST(FolderManifestCross, PermutationsOfInbredLinesAsEveryPositionFitted) {
  for (const char* cross : {"riself", "risib"}) {
    Sandbox box;
    WriteDefaultInputs(box);
    box.Write("analysis.tsv", HEADER + "cross\t0\t" + cross + "\n");
    const ProgramRun exact = box.Run("1\n12\n", {}, {{"LODSCAN_EXACT", "1"}});
    ASSERT_EQ(exact.status, 0) << cross << exact.err;
    const std::string result = box.Read("cross.res");
    for (const std::vector<EnvSetting>& env : std::vector<std::vector<EnvSetting>>{
             {{"LODSCAN_THREADS", "1"}}, {{"LODSCAN_THREADS", "3"}}, {{"LODSCAN_CHECK_FAST", "1"}}}) {
      const ProgramRun run = box.Run("1\n12\n", {}, env);
      EXPECT_EQ(run.status, 0) << cross << " " << env[0].name << run.err;
      EXPECT_EQ(run.out, exact.out) << cross << " " << env[0].name;
      EXPECT_EQ(box.Read("cross.res"), result) << cross << " " << env[0].name;
    }
  }
}

// A cross lodscan cannot analyse, or a trait scale that is no scale, ends the run before the
// step question with a message naming the file, the line and the value; nothing is written.
TEST(FolderManifestCross, UnknownCrossAndBadScaleRefused) {
  const struct {
    const char* name;
    std::string manifest;
    std::string message;
  } cases[] = {
      {"intercross", HEADER + "source\t0\tx.csv\ncross\t0\tf2\n",
       "analysis.tsv, line 4: cross 'f2' is not a population lodscan analyses: bc, dh, riself or risib"},
      {"upper case", HEADER + "cross\t0\tRISELF\n", "analysis.tsv, line 3: cross 'RISELF'"},
      {"scale not a number", HEADER + "trait_scale\t1\tabc\n",
       "analysis.tsv, line 3: trait_scale 'abc' of trait column 1 is not a number above 0"},
      {"scale of 0", HEADER + "trait_scale\t1\t0\n", "trait_scale '0' of trait column 1"},
  };
  for (const auto& c : cases) {
    Sandbox box;
    WriteDefaultInputs(box);
    box.Write("analysis.tsv", c.manifest);
    const ProgramRun run = box.Run("2.5\n0\n");
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_NE(run.out.find(c.message.substr(0, 60)), std::string::npos) << c.name << "\n" << run.out;
    EXPECT_NE(run.out.find("Stop - Program terminated."), std::string::npos) << c.name;
    EXPECT_EQ(run.out.find("INPUT STEP"), std::string::npos) << c.name << ": refused before the step question";
    EXPECT_FALSE(box.Exists("cross.res")) << c.name;
    EXPECT_FALSE(box.Exists("cross.run.tsv")) << c.name;
  }
}

// A manifest that is not a table cannot tell the cross: the run goes on as a backcross, and
// says so on standard error.
TEST(FolderManifestCross, ManifestThatIsNoTableIsWarnedOf) {
  const std::string plain = ResultWithoutManifest();
  Sandbox box;
  WriteDefaultInputs(box);
  box.Write("analysis.tsv", "cross riself\n");
  const ProgramRun run = box.Run("2.5\n0\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.rfind("warning: analysis.tsv is not used for the cross and the trait's scale: line 1: ", 0), 0u)
      << run.err;
  EXPECT_NE(run.err.find("the cross is analysed as a backcross"), std::string::npos) << run.err;
  EXPECT_EQ(box.Read("cross.res"), plain);
  EXPECT_EQ(RecordValue(box, "cross"), "(none)");
}

}  // namespace
}  // namespace lodscan::test
