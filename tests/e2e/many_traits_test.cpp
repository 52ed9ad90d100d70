// A run of several traits (--traits): each trait's profile, effects, peaks and permutation maxima are its own run's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "core/field_table.h"
#include "e2e/sandbox.h"
#include "synthetic/synthetic_cross.h"

namespace lodscan::test {
namespace {

// Twenty traits on a small cross: traits 1 and 3 have a gene, every second trait (2, 4, ...)
// misses 5% of its values, the others miss none.
synthetic::Cross SmallStudy() {
  synthetic::CrossRecipe recipe;
  recipe.individuals = 40;
  recipe.markers = 24;
  recipe.groups = 3;
  recipe.groupLength = 60.0;
  recipe.seed = 26;
  recipe.traits = 20;
  recipe.qtlTraits = 3;
  recipe.effect = 1.5;
  return synthetic::MakeCross(recipe);
}

// The control file with line 14 (the trait) set to t.
std::string ControlOfTrait(int t) {
  std::istringstream lines(synthetic::ControlFileText());
  std::string text, line;
  for (int n = 1; std::getline(lines, line); ++n) {
    if (n == 14) {
      char field[8];
      std::snprintf(field, sizeof field, "%2d", t);
      line = field;
    }
    text += line + "\n";
  }
  return text;
}

void WriteStudy(const Sandbox& box, const synthetic::Cross& cross, int trait) {
  synthetic::WriteFolder(cross, box.Path(""));
  box.Write("lodscan.par", ControlOfTrait(trait));
}

const std::vector<std::string> ARGS = {"--step", "5", "--permutations", "5", "--quiet"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The LODs of the permutation lines of a result file, as written ("1.23456", blanks dropped,
// a 0 before a leading point).
std::vector<std::string> PermutationMaxima(const std::string& result) {
  std::vector<std::string> maxima;
  for (const std::string& line : CrLfLines(result)) {
    const std::size_t at = line.find("MAX.LOD=");
    if (at == std::string::npos || line.find_first_not_of(' ') == at) continue;
    std::string lod = line.substr(line.find_first_not_of(' ', at + 8));
    if (lod[0] == '.') lod.insert(0, "0");
    if (lod.rfind("-.", 0) == 0) lod.insert(1, "0");
    maxima.push_back(lod);
  }
  return maxima;
}

std::vector<std::vector<std::string>> TsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      cells.push_back(line.substr(start, tab - start));
    cells.push_back(line.substr(start));
    rows.push_back(cells);
  }
  return rows;
}

// A result file's scan: per group, each position's (cM as written, LOD as written).
using Scan = std::map<int, std::vector<std::pair<std::string, std::string>>>;
Scan ScanOf(const std::string& result) {
  Scan scan;
  int group = 0;
  for (const std::string& line : CrLfLines(result)) {
    if (line.find("scan: group") != std::string::npos) {
      group = std::atoi(line.c_str() + line.find("group") + 5);
    } else if (line.find("LOD=") != std::string::npos && line.find("MAX") == std::string::npos) {
      std::istringstream fields(line.substr(0, 6));
      std::string cm;
      fields >> cm;
      std::istringstream lod(line.substr(line.find("LOD=") + 4));
      std::string value;
      lod >> value;
      scan[group].push_back({cm, value});
    }
  }
  return scan;
}

std::string WithZero(std::string v) {
  if (v[0] == '.') v.insert(0, "0");
  if (v.rfind("-.", 0) == 0) v.insert(1, "0");
  return v;
}

// The peaks table's row of each group (min LOD 0: every group has one) agrees with the
// trait's own result file: the peak is the first position of the group's largest LOD as
// written, its LOD that line's, and the interval runs out to the first position 1.5 LOD or
// more below it, else to the group's end.
void ExpectPeaksOf(const std::vector<std::vector<std::string>>& peaks, int t, const std::string& result) {
  const Scan scan = ScanOf(result);
  std::size_t rows = 0;
  for (const auto& row : peaks) {
    if (row[1] != std::to_string(t)) continue;
    ++rows;
    const auto& lines = scan.at(std::stoi(row[2]));
    std::size_t peak = 0;
    for (std::size_t i = 1; i < lines.size(); ++i)
      if (std::stod(lines[i].second) > std::stod(lines[peak].second)) peak = i;
    EXPECT_EQ(row[4], WithZero(lines[peak].first)) << "trait " << t << " group " << row[2];
    EXPECT_EQ(row[6], WithZero(lines[peak].second)) << "trait " << t << " group " << row[2];
    const auto fallen = [&](std::size_t i) {
      return std::llround(std::stod(lines[peak].second) * 1e5) - std::llround(std::stod(lines[i].second) * 1e5) >=
             150000;
    };
    std::size_t low = peak, high = peak;
    while (low > 0 && !fallen(low)) --low;
    while (high + 1 < lines.size() && !fallen(high)) ++high;
    EXPECT_EQ(row[7], WithZero(lines[low].first)) << "trait " << t << " group " << row[2];
    EXPECT_EQ(row[8], WithZero(lines[high].first)) << "trait " << t << " group " << row[2];
  }
  EXPECT_EQ(rows, scan.size()) << "trait " << t << ": a row per group at --min-lod 0";
}

struct Mode {
  const char* name;
  std::vector<EnvSetting> env;
};

// Traits 1-6 (three with missing values, two with a gene) in one run, with 1 and 3 threads,
// in the fast, exact and checking modes: each trait's result file and effects table are
// those of its own run, byte for byte, its permutation maxima those of its permutation
// lines, and its peaks those its result file shows.
TEST(ManyTraits, EveryTraitIsItsOwnRun) {
  const synthetic::Cross cross = SmallStudy();
  const Mode modes[] = {{"fast", {}},
                        {"exact", {{"LODSCAN_EXACT", "1"}}},
                        {"checking", {{"LODSCAN_CHECK_FAST", "1"}}}};
  const int traits = 6;
  for (const Mode& mode : modes) {
    std::vector<std::string> results(traits + 1), effects(traits + 1);
    for (int t = 1; t <= traits; ++t) {
      Sandbox own;
      WriteStudy(own, cross, t);
      std::vector<EnvSetting> env = mode.env;
      env.push_back({"LODSCAN_THREADS", "1"});
      const ProgramRun run = own.Run("", ARGS, env);
      ASSERT_EQ(run.status, 0) << run.out << run.err;
      results[t] = own.Read("cross.res");
      effects[t] = own.Read("cross.effects.tsv");
    }
    for (const char* threads : {"1", "3"}) {
      SCOPED_TRACE(std::string(mode.name) + " mode, " + threads + " threads");
      Sandbox box;
      WriteStudy(box, cross, 1);
      std::vector<EnvSetting> env = mode.env;
      env.push_back({"LODSCAN_THREADS", threads});
      const ProgramRun run = box.Run("", With(ARGS, {"--traits", "1-6", "--profiles", "--min-lod", "0"}), env);
      ASSERT_EQ(run.status, 0) << run.out << run.err;
      const auto maxima = TsvRows(box.Read("cross.maxima.tsv"));
      ASSERT_EQ(maxima.size(), 6u);
      const auto peaks = TsvRows(box.Read("cross.peaks.tsv"));
      EXPECT_EQ(peaks.at(0), (std::vector<std::string>{"trait", "trait_index", "group", "label", "pos_cM", "marker",
                                                        "lod", "lo_cM", "hi_cM"}));
      for (int t = 1; t <= traits; ++t) {
        EXPECT_EQ(box.Read("cross.trait-" + std::to_string(t) + ".res"), results[t]) << "trait " << t;
        EXPECT_EQ(box.Read("cross.trait-" + std::to_string(t) + ".effects.tsv"), effects[t]) << "trait " << t;
        const std::vector<std::string> own = PermutationMaxima(results[t]);
        ASSERT_EQ(own.size(), 5u);
        EXPECT_EQ(maxima[0][static_cast<std::size_t>(t)], "trait" + std::to_string(t));
        for (std::size_t k = 0; k < own.size(); ++k)
          EXPECT_EQ(maxima[k + 1][static_cast<std::size_t>(t)], own[k]) << "trait " << t << " permutation " << k + 1;
        ExpectPeaksOf(peaks, t, results[t]);
      }
      EXPECT_FALSE(box.Exists("cross.res")) << "several traits write no result file of their own";
    }
  }
}

// Without --profiles a group whose bounds show its peak cannot reach --min-lod is passed
// over: the peaks and maxima are those of the run that fits every position (--profiles),
// at several least LODs, in the fast and checking modes (the latter fits the positions
// passed over too and stops should one reach its bound).
TEST(ManyTraits, PassingOverGroupsKeepsThePeaksAndMaxima) {
  const synthetic::Cross cross = SmallStudy();
  const Mode modes[] = {{"fast", {}}, {"checking", {{"LODSCAN_CHECK_FAST", "1"}}}};
  for (const Mode& mode : modes) {
    for (const char* minLod : {"0", "1.5", "3", "8"}) {
      SCOPED_TRACE(std::string(mode.name) + " mode, --min-lod " + minLod);
      Sandbox all, passing;
      WriteStudy(all, cross, 1);
      WriteStudy(passing, cross, 1);
      const std::vector<std::string> args = With(ARGS, {"--traits", "1-8", "--min-lod", minLod});
      const ProgramRun full = all.Run("", With(args, {"--profiles"}), mode.env);
      ASSERT_EQ(full.status, 0) << full.out << full.err;
      const ProgramRun run = passing.Run("", args, mode.env);
      ASSERT_EQ(run.status, 0) << run.out << run.err;
      EXPECT_EQ(passing.Read("cross.peaks.tsv"), all.Read("cross.peaks.tsv"));
      EXPECT_EQ(passing.Read("cross.maxima.tsv"), all.Read("cross.maxima.tsv"));
      EXPECT_FALSE(passing.Exists("cross.trait-1.res"));
    }
  }
}

std::string RecordWithout(const std::string& record, const std::string& field) {
  std::string kept;
  std::istringstream lines(record);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(field + "\t", 0) != 0) kept += line + "\n";
  return kept;
}

// One trait in the list is that trait's own run (console, result file, effects, record but
// for the control file's checksum), with the peaks and maxima tables besides.
TEST(ManyTraits, OneListedTraitIsItsOwnRun) {
  const synthetic::Cross cross = SmallStudy();
  Sandbox own, box;
  WriteStudy(own, cross, 4);
  WriteStudy(box, cross, 1);
  const ProgramRun reference = own.Run("", ARGS);
  const ProgramRun run = box.Run("", With(ARGS, {"--traits", "4"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, reference.out);
  EXPECT_EQ(run.err, reference.err);
  EXPECT_EQ(box.Read("cross.res"), own.Read("cross.res"));
  EXPECT_EQ(box.Read("cross.effects.tsv"), own.Read("cross.effects.tsv"));
  EXPECT_EQ(RecordWithout(box.Read("cross.run.tsv"), "control_sha256"),
            RecordWithout(own.Read("cross.run.tsv"), "control_sha256"));
  EXPECT_EQ(TsvRows(box.Read("cross.maxima.tsv")).size(), 6u);
  EXPECT_TRUE(box.Exists("cross.peaks.tsv"));
}

// Lists the data file cannot meet, and lists that are no lists, are refused.
TEST(ManyTraits, ListsBeyondTheDataFileOrMalformedAreRefused) {
  const synthetic::Cross cross = SmallStudy();
  const struct {
    std::string list;
    int status;
    std::string says;
  } cases[] = {{"19-21", 1, "trait column 21 is not in the data file"},
               {"3,x", 2, "'x' is not a trait column"},
               {"5-2", 2, "runs backwards"},
               {"0", 2, "'0' is not a trait column"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    Sandbox box;
    WriteStudy(box, cross, 1);
    const ProgramRun run = box.Run("", With(ARGS, {"--traits", c.list}));
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << run.out << run.err;
    EXPECT_FALSE(box.Exists("cross.peaks.tsv"));
  }
}

}  // namespace
}  // namespace lodscan::test
