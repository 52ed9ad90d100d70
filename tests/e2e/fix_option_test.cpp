// --fix LABEL@cM: fixed genes in place of control-file lines 15-17, their refusals, and the fixed genes' own fit.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/field_table.h"
#include "e2e/fixtures.h"
#include "e2e/sandbox.h"

namespace lodscan::test {
namespace {

std::string RecordValue(const Sandbox& box, const std::string& field, int64_t index = 0) {
  const auto table = ParseFieldTable(box.Read("cross.run.tsv"));
  if (!std::holds_alternative<FieldTable>(table)) return "(no record)";
  const FieldRow* row = std::get<FieldTable>(table).Find(field, index);
  return row != nullptr ? row->value : "(none)";
}

std::vector<std::string> ParametersWith(int h, const std::string& line) {
  std::vector<std::string> lines = DefaultParameterLines();
  lines.at(static_cast<size_t>(h - 1)) = line;
  return lines;
}

// The default map's groups carry these labels; analysis.tsv names them chrA and X.
const std::string LABELS = "  4  4  4  7  7";
const std::string MANIFEST =
    "field\tindex\tvalue\nformat\t0\tlodscan analysis folder 1\nchromosome\t1\tchrA\nchromosome\t2\tX\n"
    "label\t1\t4\nlabel\t2\t7\n";

// --fix gives the run that the control file gives with the same gene and its effect free:
// the same console and result file, and the same fixed genes' fit in the record. Lines
// 15-17 of the control file are not read (here line 15 would be refused).
TEST(FixOption, SameRunAsTheControlFilesFixedGene) {
  Sandbox byFile;
  ControlLines control;
  control.nfix = " 1";
  control.fixedGenes = {"  2  10.000"};
  WriteDefaultInputs(byFile, control);
  byFile.Write("model.prm", ParameterFile(ParametersWith(2, ParameterLine("GENE1", 2, 1, 0.0, 0.1, -5.0, 5.0))));
  const ProgramRun file = byFile.Run("2.5\n");

  Sandbox byOption;
  ControlLines ignored;
  ignored.nfix = " 7";
  ignored.fixedGenes = {"not a fixed gene"};
  WriteDefaultInputs(byOption, ignored);
  const ProgramRun option = byOption.Run("2.5\n", {"--fix", "2@10"});

  ASSERT_EQ(option.status, 0) << option.err;
  EXPECT_EQ(option.err, "");
  EXPECT_EQ(option.out, file.out);
  EXPECT_EQ(byOption.Read("cross.res"), byFile.Read("cross.res"));
  EXPECT_EQ(option.out.find("scan: group   2"), std::string::npos) << "the fixed gene's group is not scanned";
  EXPECT_EQ(option.out.find("permute?"), std::string::npos) << "no permutation test with fixed genes";
  EXPECT_EQ(RecordValue(byOption, "fixed_group", 1), "2");
  EXPECT_EQ(RecordValue(byOption, "fixed_position", 1), "10");
  EXPECT_EQ(RecordValue(byOption, "fixed_source"), "command line");
  EXPECT_EQ(RecordValue(byFile, "fixed_source"), "control file");
  EXPECT_EQ(RecordValue(byOption, "permutations"), "0");
  EXPECT_EQ(RecordValue(byOption, "fixed_genes_lh"), RecordValue(byFile, "fixed_genes_lh"));
  EXPECT_EQ(RecordValue(byOption, "complete"), "TRUE");
}

// LABEL is the chromosome's name in analysis.tsv, else the data file's label of the group.
TEST(FixOption, LabelsAndChromosomeNames) {
  const struct {
    const char* name;
    std::string manifest;  // none when empty
    std::string fix;
    std::string chromosome;
    bool warned;
  } cases[] = {
      {"label", "", "7@10", "7", false},
      {"chromosome name", MANIFEST, "X@10", "X", false},
      // A manifest of other groups is not used: the labels count, with a warning.
      {"manifest of another data file", "field\tindex\tvalue\nchromosome\t1\t1\nchromosome\t2\t2\nlabel\t1\t1\n",
       "7@10", "7", true},
      {"manifest that is no table", "chromosome 1 chrA\n", "7@10", "7", true},
  };
  for (const auto& c : cases) {
    Sandbox box;
    WriteDefaultInputs(box);
    DataLines data;
    data.labels = LABELS;
    box.Write("cross.dat", DataFile(data));
    if (!c.manifest.empty()) box.Write("analysis.tsv", c.manifest);
    const ProgramRun run = box.Run("2.5\n", {"--fix", c.fix});
    ASSERT_EQ(run.status, 0) << c.name << run.err;
    EXPECT_EQ(RecordValue(box, "fixed_group", 1), "2") << c.name;
    EXPECT_EQ(RecordValue(box, "fixed_chromosome", 1), c.chromosome) << c.name;
    EXPECT_EQ(run.err.rfind("warning: analysis.tsv is not used", 0) == 0, c.warned) << c.name << run.err;
  }
}

// A --fix the files refuse, with the data, manifest and parameters it meets (empty dims
// and labels: the default data file's).
struct Refusal {
  Refusal(const char* name, std::vector<std::string> args, std::string reason, std::string dims = "",
          std::string labels = "", std::string manifest = "",
          std::vector<std::string> parameters = DefaultParameterLines())
      : name(name),
        args(std::move(args)),
        reason(std::move(reason)),
        dims(std::move(dims)),
        labels(std::move(labels)),
        manifest(std::move(manifest)),
        parameters(std::move(parameters)) {}
  const char* name;
  std::vector<std::string> args;
  std::string reason;
  std::string dims;
  std::string labels;
  std::string manifest;
  std::vector<std::string> parameters;
};

// What --fix cannot follow ends the run with status 2 and a message naming the option and
// the fault, before the step question and before any file is written.
TEST(FixOption, RefusedBeforeTheResultFileOpens) {
  const Refusal cases[] = {
      {"no such label", {"--fix", "9@10"}, "--fix 9@10: no group of cross.dat has the label 9 (its labels: 1, 2)"},
      {"label on two runs of markers",
       {"--fix", "1@5"},
       "--fix 1@5: 1 names groups 1 and 3 of cross.dat",
       "  20   2   5   3",
       "  1  1  2  2  1"},
      {"no such chromosome", {"--fix", "7@10"}, "--fix 7@10: analysis.tsv names no chromosome 7", "", LABELS,
       MANIFEST},
      {"beyond the last marker",
       {"--fix", "2@25"},
       "--fix 2@25: 25 cM lies outside the markers of 2 (group 2 of cross.dat, from 0 cM to 20 cM)"},
      {"before the first marker", {"--fix", "2@-0.5"}, "lies outside the markers of 2"},
      {"the same place twice", {"--fix", "2@10", "--fix", "2@10.0"}, "fixes a gene at the same place"},
      {"effect bounds without 0",
       {"--fix", "2@10"},
       "parameter 2 (GENE1) of model.prm, starts at 0, which must lie strictly between its bounds (0 and 5)",
       "",
       "",
       "",
       ParametersWith(2, ParameterLine("GENE1", 2, 0, 1.0, 0.1, 0.0, 5.0))},
      {"second effect bounds without 0",
       {"--fix", "1@5", "--fix", "2@10"},
       "--fix 2@10: the gene's effect, parameter 3 (GENE2)",
       "",
       "",
       "",
       ParametersWith(3, ParameterLine("GENE2", 3, 0, -1.0, 0.1, -5.0, -0.5))},
      {"effect step 0",
       {"--fix", "2@10"},
       "parameter 2 (GENE1) of model.prm, has step 0",
       "",
       "",
       "",
       ParametersWith(2, ParameterLine("GENE1", 2, 0, 0.0, 0.0, -5.0, 5.0))},
  };
  for (const auto& c : cases) {
    Sandbox box;
    WriteDefaultInputs(box);
    DataLines data;
    if (!c.dims.empty()) data.dims = c.dims;
    if (!c.labels.empty()) data.labels = c.labels;
    box.Write("cross.dat", DataFile(data));
    box.Write("model.prm", ParameterFile(c.parameters));
    if (!c.manifest.empty()) box.Write("analysis.tsv", c.manifest);
    const ProgramRun run = box.Run("2.5\n", c.args);
    EXPECT_EQ(run.status, 2) << c.name;
    EXPECT_EQ(run.out.find("INPUT STEP"), std::string::npos) << c.name << " asked for the step";
    EXPECT_EQ(run.err.rfind("lodscan: --fix", 0), 0u) << c.name << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.name << "\n" << run.err;
    EXPECT_FALSE(box.Exists("cross.res")) << c.name;
    EXPECT_FALSE(box.Exists("cross.run.tsv")) << c.name;
  }
}

// A parameter tied to one that --fix sets would follow a value the option changed.
TEST(FixOption, ParameterTiedToOneItSetsIsRefused) {
  Sandbox box;
  WriteDefaultInputs(box);
  std::vector<std::string> lines = DefaultParameterLines();
  lines.push_back(ParameterLine("SPARE", 5, 0, 0.0, 0.1, -5.0, 5.0));
  box.Write("model.prm", ParameterFile(lines));
  const ProgramRun run = box.Run("2.5\n", {"--fix", "2@10"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("parameter 10 (SPARE) of model.prm is tied to parameter 5 (G12)"), std::string::npos)
      << run.err;
  EXPECT_FALSE(box.Exists("cross.res"));
}

// Fixed genes from the control file: no permutation test, said as soon as line 15 is read;
// a gene whose effect the parameter file holds at 0 is warned about.
TEST(ControlFileFixedGenes, PermutationsRefusedAndHeldEffectWarned) {
  ControlLines control;
  control.nfix = " 1";
  control.fixedGenes = {"  2  10.000"};
  {
    Sandbox box;
    WriteDefaultInputs(box, control);
    box.Write("cross.dat", "");  // never read: the refusal comes first
    const ProgramRun run = box.Run("2.5\n", {"--permutations", "3"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("lodscan: --permutations 3: lodscan.par fixes 1 gene (line 15)", 0), 0u) << run.err;
    EXPECT_FALSE(box.Exists("cross.res"));
  }
  const struct {
    const char* name;
    std::string gene1;
    bool warned;
  } cases[] = {
      {"held at 0", ParameterLine("GENE1", 2, 0, 0.0, 0.1, -5.0, 5.0), true},
      {"free", ParameterLine("GENE1", 2, 1, 0.0, 0.1, -5.0, 5.0), false},
      {"held elsewhere", ParameterLine("GENE1", 2, 0, 0.5, 0.1, -5.0, 5.0), false},
  };
  for (const auto& c : cases) {
    Sandbox box;
    WriteDefaultInputs(box, control);
    box.Write("model.prm", ParameterFile(ParametersWith(2, c.gene1)));
    const ProgramRun run = box.Run("2.5\n", {"--permutations", "0"});
    ASSERT_EQ(run.status, 0) << c.name << run.err;
    const std::string warning =
        "warning: fixed gene 1 of lodscan.par (group 2 at 10 cM): its effect, parameter 2 (GENE1) of model.prm, is "
        "held at 0, so fixing the gene changes nothing; free that parameter, or fix the gene with --fix LABEL@cM, "
        "which frees it\n";
    EXPECT_EQ(run.err, c.warned ? warning : "") << c.name;
  }
}

// With one fixed gene and nothing else in the model, the fixed gene alone is the scan's
// single-gene model at that place: the record's likelihood is the scan's there.
TEST(FixOption, FixedGenesAloneMatchTheScanAtTheirPlace) {
  Sandbox box;
  WriteDefaultInputs(box);
  const ProgramRun scan = box.Run("2.5\n0\n");
  ASSERT_EQ(scan.status, 0) << scan.err;
  const std::vector<std::string> console = CrLfLines(scan.out);
  const double lh0 = std::stod(console.at(1).substr(15));
  double lod = 0.0;
  bool inGroup2 = false;
  for (const std::string& line : console) {
    if (line.find("scan: group   2") != std::string::npos) inGroup2 = true;
    if (inGroup2 && line.rfind("POS,LOD", 0) == 0 && std::stod(line.substr(7, 25)) == 10.0) {
      lod = std::stod(line.substr(32));
    }
  }
  ASSERT_NE(lod, 0.0);
  const ProgramRun fixed = box.Run("2.5\n", {"--fix", "2@10"});
  ASSERT_EQ(fixed.status, 0) << fixed.err;
  EXPECT_NEAR(std::stod(RecordValue(box, "fixed_genes_lh")), lh0 + lod, 1e-5);
}

}  // namespace
}  // namespace lodscan::test
