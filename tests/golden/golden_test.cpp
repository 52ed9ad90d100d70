// Recorded runs of the program, compared byte for byte: console, standard error, exit
// status, result file, run record and effects table, for every case of the table and every
// thread setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "e2e/sandbox.h"
#include "golden/first_difference.h"
#include "golden/golden_case.h"

namespace lodscan::test {
namespace {

const std::filesystem::path CASES = std::filesystem::path(LODSCAN_SOURCE_DIR) / "tests/golden/cases";

// The table of cases: one folder each under cases/ (README.md tells what each pins).
const std::vector<std::string> CASE_TABLE = {
    "hyper-step1-perm10",          "hyper-step5-perm30",          "cross-perm12",
    "cross-fix1",                  "hyper-fix2",                  "cross-ties-perm4",
    "cross-tie-later-free-perm3",  "cross-zero-step-perm4",       "cross-fixed-outside",
    "cross-overflow-mid-scan",     "cross-null-infeasible-perm2", "cross-scan-infeasible-perm2",
    "cross-refit-infeasible-perm4",
};

// The number of threads asked for through the environment: the output must not depend on it.
struct ThreadSetting {
  const char* label;
  std::optional<std::string> value;  // none: the variable is removed
};
void PrintTo(const ThreadSetting& setting, std::ostream* os) { *os << "LODSCAN_THREADS " << setting.label; }

const std::vector<ThreadSetting> THREAD_SETTINGS = {{"unset", std::nullopt}, {"1", "1"}, {"2", "2"}, {"3", "3"}};

using GoldenParam = std::tuple<std::string, ThreadSetting>;

std::string ParamName(const testing::TestParamInfo<GoldenParam>& info) {
  std::string name = std::get<0>(info.param) + "_threads_" + std::get<1>(info.param).label;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

void ExpectSameBytes(const std::string& what, const std::string& expected, const std::string& actual) {
  const std::string difference = FirstDifference(expected, actual);
  EXPECT_TRUE(difference.empty()) << what << ": " << difference;
}

class GoldenRun : public testing::TestWithParam<GoldenParam> {};

TEST_P(GoldenRun, SameBytesAsRecorded) {
  const auto& [caseName, threads] = GetParam();
  const GoldenCase expected = LoadCase(CASES / caseName);
  Sandbox box;
  for (const auto& [name, content] : expected.inputs) box.Write(name, content);
  const ProgramRun run = box.Run(expected.answers, {}, {{"LODSCAN_THREADS", threads.value}});

  ExpectSameBytes("standard output", expected.out, run.out);
  ExpectSameBytes("standard error", expected.err, run.err);
  EXPECT_EQ(run.status, expected.status) << "exit status";
  if (expected.result) {
    EXPECT_TRUE(box.Exists(expected.resultName)) << "no result file " << expected.resultName;
    ExpectSameBytes("result file " + expected.resultName, *expected.result, box.Read(expected.resultName));
  } else {
    EXPECT_FALSE(box.Exists(expected.resultName)) << "a result file was written";
  }
  if (expected.record) {
    EXPECT_TRUE(box.Exists(expected.recordName)) << "no run record " << expected.recordName;
    ExpectSameBytes("run record " + expected.recordName, *expected.record, box.Read(expected.recordName));
  }
  if (expected.effects) {
    EXPECT_TRUE(box.Exists(expected.effectsName)) << "no effects table " << expected.effectsName;
    ExpectSameBytes("effects table " + expected.effectsName, *expected.effects, box.Read(expected.effectsName));
  }

  // The inputs stay as they were, and the result file, its run record and its effects table
  // are the only files added.
  std::vector<std::string> files;
  for (const auto& [name, content] : expected.inputs) {
    ExpectSameBytes("input file " + name, content, box.Read(name));
    files.push_back(name);
  }
  if (expected.result) files.push_back(expected.resultName);
  if (expected.record) files.push_back(expected.recordName);
  if (expected.effects) files.push_back(expected.effectsName);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(FileNames(box.dir()), files);
}

INSTANTIATE_TEST_SUITE_P(Table, GoldenRun,
                         testing::Combine(testing::ValuesIn(CASE_TABLE), testing::ValuesIn(THREAD_SETTINGS)),
                         ParamName);

// A case folder left out of the table would never run.
TEST(GoldenTable, EveryCaseFolderIsInTheTable) {
  std::vector<std::string> table = CASE_TABLE;
  std::sort(table.begin(), table.end());
  EXPECT_EQ(FileNames(CASES), table);
}

}  // namespace
}  // namespace lodscan::test
