// The run record NAME.run.tsv beside the result file: what a run was made from, and whether it ended normally.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "core/field_table.h"
#include "e2e/fixtures.h"
#include "e2e/sandbox.h"
#include "input/file_digest.h"

namespace lodscan::test {
namespace {

namespace fs = std::filesystem;

FieldTable RecordOf(const Sandbox& box, const std::string& name = "cross.run.tsv") {
  const auto table = ParseFieldTable(box.Read(name));
  if (const auto* fault = std::get_if<FieldTableFault>(&table)) {
    ADD_FAILURE() << name << " line " << fault->line << ": " << fault->what;
    return {};
  }
  return std::get<FieldTable>(table);
}

std::vector<std::string> Fields(const FieldTable& table) {
  std::vector<std::string> fields;
  for (const FieldRow& row : table.Rows()) fields.push_back(row.field);
  return fields;
}

std::string Value(const FieldTable& table, const std::string& field, int64_t index = 0) {
  const FieldRow* row = table.Find(field, index);
  return row != nullptr ? row->value : "(none)";
}

int PositionLines(const std::string& result) {
  int n = 0;
  for (const std::string& line : CrLfLines(result)) n += line.size() == 178;
  return n;
}

// Every row of a run answered at the console: the permutations answered after the scan are
// a late row, appended when answered; `complete` is the last row.
TEST(RunRecord, TellsWhatTheRunWasMadeFrom) {
  Sandbox box;
  WriteDefaultInputs(box);
  const ProgramRun run = box.Run("2.5\n3\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const FieldTable record = RecordOf(box);
  EXPECT_EQ(Fields(record),
            (std::vector<std::string>{"format", "program", "control_file", "control_sha256", "data_file",
                                      "data_sha256", "parameter_file", "parameter_sha256", "result_file", "trait",
                                      "step", "grid", "positions", "seed", "permutations", "complete"}));
  EXPECT_EQ(Value(record, "format"), "lodscan run record 1");
  EXPECT_EQ(Value(record, "program").rfind("lodscan ", 0), 0u);
  EXPECT_EQ(Value(record, "control_file"), "lodscan.par");
  EXPECT_EQ(Value(record, "control_sha256"), Sha256Hex(box.Read("lodscan.par")));
  EXPECT_EQ(Value(record, "data_file"), "cross.dat");
  EXPECT_EQ(Value(record, "data_sha256"), Sha256Hex(box.Read("cross.dat")));
  EXPECT_EQ(Value(record, "parameter_file"), "model.prm");
  EXPECT_EQ(Value(record, "parameter_sha256"), Sha256Hex(box.Read("model.prm")));
  EXPECT_EQ(Value(record, "result_file"), "cross.res");
  EXPECT_EQ(Value(record, "trait"), "1");
  EXPECT_EQ(Value(record, "step"), "2.5");
  EXPECT_EQ(Value(record, "grid"), "default");
  EXPECT_EQ(Value(record, "positions"), std::to_string(PositionLines(box.Read("cross.res"))));
  EXPECT_EQ(Value(record, "positions"), "22");
  EXPECT_EQ(Value(record, "seed"), "0");
  EXPECT_EQ(Value(record, "permutations"), "3");
  EXPECT_EQ(Value(record, "complete"), "TRUE");
  EXPECT_EQ(box.Read("cross.run.tsv").substr(0, 18), "field\tindex\tvalue\n");
}

// The permutations answered by the command line, or left out by fixed genes, are known when
// the record is written, and stand before the seed.
TEST(RunRecord, PermutationsKnownAtTheStart) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string nfix;
    std::vector<std::string> fixedGenes;
    std::string permutations;
  } cases[] = {
      {"given", {"--step", "2.5", "--permutations", "2"}, " 0", {}, "2"},
      {"given as none", {"--step", "2.5", "--permutations", "0"}, " 0", {}, "0"},
      {"fixed gene", {"--step", "2.5"}, " 1", {"  2  10.000"}, "0"},
  };
  for (const auto& c : cases) {
    Sandbox box;
    ControlLines control;
    control.nfix = c.nfix;
    control.fixedGenes = c.fixedGenes;
    WriteDefaultInputs(box, control);
    const ProgramRun run = box.Run("", c.args);
    ASSERT_EQ(run.status, 0) << c.name << run.err;
    const std::vector<std::string> fields = Fields(RecordOf(box));
    const auto permutations = std::find(fields.begin(), fields.end(), "permutations");
    const auto seed = std::find(fields.begin(), fields.end(), "seed");
    EXPECT_LT(permutations, seed) << c.name;
    EXPECT_EQ(std::count(fields.begin(), fields.end(), "permutations"), 1) << c.name;
    EXPECT_EQ(Value(RecordOf(box), "permutations"), c.permutations) << c.name;
    EXPECT_EQ(fields.back(), "complete") << c.name;
  }
}

// A run that ends early keeps the rows known until then, without `complete`; the rows of a
// run that ends normally are the same, with `complete` after them.
TEST(RunRecord, RunThatEndsEarlyLacksComplete) {
  Sandbox box;
  WriteDefaultInputs(box);
  // The input ends at the permutation question: a read error after the scan.
  const ProgramRun stopped = box.Run("2.5\n");
  ASSERT_EQ(stopped.status, 1);
  const std::vector<std::string> rows = Fields(RecordOf(box));
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "complete"), 0);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "permutations"), 0) << "never answered";
  ASSERT_EQ(box.Run("2.5\n0\n").status, 0);
  std::vector<std::string> finished = Fields(RecordOf(box));
  ASSERT_EQ(finished.size(), rows.size() + 2);
  EXPECT_EQ(finished.back(), "complete");
  EXPECT_EQ(finished[rows.size()], "permutations");
  finished.resize(rows.size());
  EXPECT_EQ(finished, rows);
}

// Beside the result file, named after it without its extension.
TEST(RunRecord, NamedAfterTheResultFile) {
  const struct {
    std::string result;
    std::string record;
  } cases[] = {
      {"hyper.res", "hyper.run.tsv"},
      {"out/x.res", "out/x.run.tsv"},
      {"results", "results.run.tsv"},
      {"a.b.res", "a.b.run.tsv"},
  };
  for (const auto& c : cases) {
    Sandbox box;
    ControlLines control;
    control.result = c.result;
    WriteDefaultInputs(box, control);
    fs::create_directory(box.dir() + "/out");
    const ProgramRun run = box.Run("5\n0\n");
    ASSERT_EQ(run.status, 0) << c.result << run.err;
    EXPECT_TRUE(box.Exists(c.record)) << c.result;
    EXPECT_EQ(Value(RecordOf(box, c.record), "result_file"), c.result);
  }
}

// A record that cannot be written ends the run with a write error before the result file is
// opened: the earlier result file keeps every line.
TEST(RunRecord, RecordThatCannotBeWrittenLeavesTheResultFileAsItWas) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string record;
  } cases[] = {
      // A folder where the record would go.
      {"folder", {}, "cross.run.tsv"},
      // A name that a row cannot hold: a tab.
      {"tab in the name", {"cross\tone.res"}, "cross\tone.run.tsv"},
  };
  for (const auto& c : cases) {
    Sandbox box;
    ControlLines control;
    control.result = c.args.empty() ? "cross.res" : "";
    WriteDefaultInputs(box, control);
    const std::string earlier = "the lines of an earlier run\r\n";
    const std::string result = c.args.empty() ? "cross.res" : c.args[0];
    box.Write(result, earlier);
    if (c.args.empty()) fs::create_directory(box.dir() + "/" + c.record);
    const ProgramRun run = box.Run("2.5\n0\n", c.args);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_NE(run.err.find("run-time error 30: WRITE(" + c.record + ")"), std::string::npos) << c.name << run.err;
    EXPECT_EQ(box.Read(result), earlier) << c.name;
  }
}

// A result file that is not a regular file gets no record, and the run goes on.
TEST(RunRecord, NoRecordBesideADevice) {
  Sandbox box;
  ControlLines control;
  control.result = "/dev/null";
  WriteDefaultInputs(box, control);
  const ProgramRun run = box.Run("2.5\n0\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(fs::exists("/dev/null.run.tsv"));
}

}  // namespace
}  // namespace lodscan::test
