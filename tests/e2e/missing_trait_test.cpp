// Missing trait values (NA in the data file): a run analyses the individuals that have a value of its trait.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>
#include <vector>

#include "core/field_table.h"
#include "e2e/fixtures.h"
#include "e2e/sandbox.h"

namespace lodscan::test {
namespace {

// Trait values sit in columns 1-8 (trait 1) and 9-16 (trait 2) of the default records.
void MarkMissing(std::vector<std::string>& rows, int trait, const std::set<int>& individuals) {
  for (int i : individuals)
    rows.at(static_cast<size_t>(i - 1)).replace(static_cast<size_t>(8 * (trait - 1)), 8, "      NA");
}

std::vector<std::string> Without(const std::vector<std::string>& rows, const std::set<int>& individuals) {
  std::vector<std::string> kept;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (individuals.count(static_cast<int>(i + 1)) == 0) kept.push_back(rows[i]);
  }
  return kept;
}

std::string Dims(size_t individuals) {
  char text[32];
  std::snprintf(text, sizeof text, "%4zu   2   5   2", individuals);
  return text;
}

ProgramRun RunWith(const Sandbox& box, const DataLines& data, int trait, const std::string& answers) {
  ControlLines control;
  control.trait = " " + std::to_string(trait);
  box.Write("lodscan.par", ControlFile(control));
  box.Write("cross.dat", DataFile(data));
  box.Write("model.prm", ParameterFile(DefaultParameterLines()));
  return box.Run(answers);
}

std::string RecordValue(const Sandbox& box, const std::string& field) {
  const auto parsed = ParseFieldTable(box.Read("cross.run.tsv"));
  const auto* table = std::get_if<FieldTable>(&parsed);
  if (table == nullptr) return "(no table)";
  const FieldRow* row = table->Find(field);
  return row != nullptr ? row->value : "(none)";
}

// Trait 1 is missing in individuals 3, 8 and 15, trait 2 in 5 and 8. A run of either trait
// gives the console and the result file of the data file without the individuals missing
// its value, byte for byte, the permutations too (the shuffle draws over the individuals
// left, in file order); the other trait's NA is never read as a number.
TEST(MissingTrait, ARunIsThatOfTheFileWithoutTheIndividualsMissingItsValue) {
  const std::set<int> missing1 = {3, 8, 15}, missing2 = {5, 8};
  DataLines withNa;
  MarkMissing(withNa.individuals, 1, missing1);
  MarkMissing(withNa.individuals, 2, missing2);
  const struct {
    int trait;
    std::set<int> missing;
  } cases[] = {{1, missing1}, {2, missing2}};
  for (const auto& c : cases) {
    SCOPED_TRACE("trait " + std::to_string(c.trait));
    DataLines without;
    without.individuals = Without(DataLines{}.individuals, c.missing);
    without.dims = Dims(without.individuals.size());
    Sandbox expected, box;
    const ProgramRun reference = RunWith(expected, without, c.trait, "2.5\n4\n");
    ASSERT_EQ(reference.status, 0) << reference.out << reference.err;
    const ProgramRun run = RunWith(box, withNa, c.trait, "2.5\n4\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, reference.out);
    EXPECT_EQ(run.err, reference.err);
    EXPECT_EQ(box.Read("cross.res"), expected.Read("cross.res"));
    EXPECT_EQ(RecordValue(box, "individuals"), std::to_string(20 - c.missing.size()));
    EXPECT_EQ(RecordValue(expected, "individuals"), "(none)") << "a file without NA in its trait: no row";
    EXPECT_EQ(RecordValue(box, "complete"), "TRUE");
  }
}

// NA is a missing trait value only: in a label, a position or a genotype code it stays a
// read error, and so does a trait field holding anything else than NA and blanks.
TEST(MissingTrait, NaElsewhereIsAReadError) {
  const struct {
    const char* name;
    void (*change)(DataLines&);
    const char* quoted;
  } cases[] = {
      {"label", [](DataLines& d) { d.labels = "  1 NA  1  2  2"; }, "' NA'"},
      {"position", [](DataLines& d) { d.positions = "      NA   12.50   30.10    0.00   20.00"; }, "'      NA'"},
      {"genotype", [](DataLines& d) { d.individuals.at(3).replace(18, 2, "NA"); }, "'NA'"},
      {"trait na", [](DataLines& d) { d.individuals.at(3).replace(0, 8, "      na"); }, "'      na'"},
      {"trait NAN", [](DataLines& d) { d.individuals.at(3).replace(0, 8, "     NAN"); }, "'     NAN'"},
      {"trait N A", [](DataLines& d) { d.individuals.at(3).replace(0, 8, "     N A"); }, "'     N A'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataLines data;
    c.change(data);
    Sandbox box;
    const ProgramRun run = RunWith(box, data, 1, "2.5\n0\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("READ(cross.dat)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(std::string("invalid number")), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.quoted), std::string::npos) << run.err;
    EXPECT_FALSE(box.Exists("cross.res"));
  }
}

}  // namespace
}  // namespace lodscan::test
