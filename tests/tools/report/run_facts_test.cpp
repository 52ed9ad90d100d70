// The run record and the folder manifest: read when they are there, refused with their line when
// broken, and what the report makes of them: chosen chromosomes, thresholds over a subset, a
// stopped run, LODs given fixed genes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "common/tool_error.h"
#include "report/folder_manifest.h"
#include "report/report_command.h"
#include "report/recorded_run.h"
#include "test_files.h"

namespace lodscan::report_tool {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// A field table as lodscan and lodscan-import write it: the header, then "field, index, value".
std::string FieldText(const Rows& rows) {
  // row.at throws for a row of fewer than three cells. Cells past the third are not written.
  std::string text = "field\tindex\tvalue\n";
  for (const auto& row : rows) text += row.at(0) + "\t" + row.at(1) + "\t" + row.at(2) + "\n";
  return text;
}

Rows RecordRows(const std::string& permutations) {
  return {{"format", "0", "lodscan run record 1"},
          {"program", "0", "lodscan 1.0"},
          {"control_file", "0", "lodscan.par"},
          {"data_file", "0", "hyper.dat"},
          {"result_file", "0", "hyper.res"},
          {"trait", "0", "1"},
          {"step", "0", "1"},
          {"grid", "0", "default"},
          {"positions", "0", "542"},
          {"permutations", "0", permutations},
          {"seed", "0", "0"}};
}

Rows Complete(Rows rows) {
  // The complete row goes last, where the reader requires it.
  rows.push_back({"complete", "0", "TRUE"});
  return rows;
}

// The example's seven groups under the CSV's names, as lodscan-import writes them.
Rows ManifestRows(const std::string& wholeGenome) {
  // The six fixed rows come first. Then each group g from 1 to 7 gets a chromosome row "chr" plus
  // its name and a label row of the bare name; group 3, for instance, is chr4 with label 4.
  Rows rows = {{"format", "0", "lodscan analysis folder 1"}, {"source", "0", "hyper.csv"},
               {"data_file", "0", "hyper.dat"},              {"parameter_file", "0", "hyper.prm"},
               {"cross", "0", "bc"},                         {"genotypes", "0", "A,H"}};
  const char* names[] = {"1", "2", "4", "5", "6", "7", "15"};
  for (int g = 1; g <= 7; ++g) rows.push_back({"chromosome", std::to_string(g), std::string("chr") + names[g - 1]});
  for (int g = 1; g <= 7; ++g) rows.push_back({"label", std::to_string(g), names[g - 1]});
  rows.push_back({"whole_genome", "0", wholeGenome});
  // A left_out row is written only for a subset of the genome.
  if (wholeGenome == "FALSE") rows.push_back({"left_out", "1", "chrX"});
  return rows;
}

std::string ReadAll(const std::string& path) {
  // Binary mode, so CR bytes come back as they are in the file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The example's lines with the permutation lines left out, and with the lines of group
// `without` (its header and positions) left out when it is not 0.
std::string ExampleResultText(int without, size_t permutations) {
  // The example's own lines are used, with what follows filtered out.
  std::istringstream in(ReadAll(test::ExampleResultFile()));
  std::string text, line;
  bool skipping = false;
  size_t permutation = 0;
  while (std::getline(in, line)) {
    // A header line turns skipping on or off, and the setting holds for every line until the next
    // header. The wanted group number is padded with spaces so that group 3 does not also match
    // 13.
    if (line.find("scan: group") != std::string::npos)
      skipping = line.find("scan: group   " + std::to_string(without) + " ") != std::string::npos;
    if (line.find("MAX.LOD=") != std::string::npos && line.rfind("  MAX.LOD=", 0) != 0 && permutation++ >= permutations)
      continue;
    if (!skipping) text += line + "\n";
  }
  return text;
}

// Exit status of RunReportCommand together with everything it wrote to out and err.
struct Outcome {
  int status;
  std::string out, err;
};

// The example run in a folder of its own, with the run's own files written by hand.
class ExampleRun {
 public:
  // Each ExampleRun has a sandbox of its own, so the files of one test never reach another's.
  explicit ExampleRun(int withoutGroup = 0, size_t permutations = 5) {
    folder_.Write("hyper.res", ExampleResultText(withoutGroup, permutations));
  }
  // Written as hyper.run.tsv beside hyper.res, where the report looks for the run record.
  void Record(const Rows& rows) const { folder_.Write("hyper.run.tsv", FieldText(rows)); }
  // analysis.tsv in the same folder is where the report looks for the folder manifest.
  void Manifest(const Rows& rows) const { folder_.Write("analysis.tsv", FieldText(rows)); }
  std::string Path(const std::string& name) const { return folder_.Path(name); }
  std::string Read(const std::string& name) const { return folder_.Read(name); }

  Outcome Report(std::vector<std::string> options) const {
    // The options come first, then the result file, then the example data file, so every report
    // here has a map.
    options.push_back(folder_.Path("hyper.res"));
    options.push_back(test::ExampleDataFile());
    std::ostringstream out, err;
    const int status = RunReportCommand(options, out, err);
    return Outcome{status, out.str(), err.str()};
  }

 private:
  test::Sandbox folder_;
};

// A plain substring test.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The last cells of a peaks.tsv row without an effects table: no effect, standard error,
// share of variance, scale or unit.
const std::string NO_EFFECTS_TABLE = "\tNA\tNA\tNA\tNA\tNA\n";

// Whether the summary says `words`, however its lines are wrapped.
bool Says(std::string text, const std::string& words) {
  // Newlines become spaces, so a phrase broken by wrapping at a space still matches. Text split in
  // any other way would not.
  std::replace(text.begin(), text.end(), '\n', ' ');
  return Contains(text, words);
}

TEST(RunRecord, ReadBesideTheResultFile) {
  // .res is replaced by .run.tsv. A path with no extension just gets .run.tsv appended; the dot in
  // "out.d" is a folder's, not an extension.
  EXPECT_EQ(RunRecordBeside("hyper.res"), "hyper.run.tsv");
  EXPECT_EQ(RunRecordBeside("out/x.res"), "out/x.run.tsv");
  EXPECT_EQ(RunRecordBeside("out.d/x"), "out.d/x.run.tsv");

  test::Sandbox folder;
  // Missing is not an error: the record just reports itself absent.
  EXPECT_FALSE(ReadRunRecord(folder.Path("hyper.res")).Present()) << "an old run has no record";
  Rows rows = Complete(RecordRows("1000"));
  // The rows go in before the last one, so complete TRUE stays the last row. Fixed gene 2 has no
  // fixed_chromosome row, and the unknown field must be passed over.
  rows.insert(rows.end() - 1, {{"fixed_group", "1", "3"},
                               {"fixed_position", "1", "29.5"},
                               {"fixed_chromosome", "1", "4"},
                               {"fixed_group", "2", "1"},
                               {"fixed_position", "2", "48.25"},
                               {"fixed_source", "0", "command line"},
                               {"fixed_genes_lh", "0", "-43.600594000000001"},
                               {"later_field", "3", "a row of a field this reader does not know"}});
  folder.Write("hyper.run.tsv", FieldText(rows));
  const RunRecord record = ReadRunRecord(folder.Path("hyper.res"));
  EXPECT_EQ(record.file, folder.Path("hyper.run.tsv"));
  EXPECT_EQ(record.permutationsAsked, 1000);
  EXPECT_TRUE(record.complete);
  EXPECT_FALSE(record.Stopped());
  ASSERT_EQ(record.fixedGenes.size(), 2u);
  EXPECT_EQ(record.fixedGenes[0].group, 3);
  EXPECT_EQ(record.fixedGenes[0].position, 29.5);
  EXPECT_EQ(record.fixedGenes[0].chromosome, "4");
  // With no fixed_chromosome row the chromosome is an empty string.
  EXPECT_EQ(record.fixedGenes[1].chromosome, "");
  // Exact equality holds because the reader parses the same decimal text as this literal.
  EXPECT_EQ(record.fixedGenesLikelihood, -43.600594000000001);

  // The same eleven rows with 20000 asked but no complete row.
  folder.Write("hyper.run.tsv", FieldText(RecordRows("20000")));
  EXPECT_TRUE(ReadRunRecord(folder.Path("hyper.res")).Stopped()) << "no 'complete' row";
}

TEST(RunRecord, ABrokenRecordNamesItsLine) {
  const Rows good = RecordRows("100");
  const auto with = [&](const std::vector<std::string>& row) {
    Rows rows = good;
    rows.push_back(row);
    return FieldText(rows);
  };
  struct Case {
    std::string text;
    std::string message;  // after the record's name
  } cases[] = {
      {"", ", line 1: the file is empty"},
      {"field,index,value\n", ", line 1: the header line is not"},
      {FieldText(good) + "permutations\t0\n", ", line 13: not three cells separated by tabs"},
      {FieldText({{"program", "0", "lodscan 1.0"}}), ": no 'format' row: not a lodscan run record"},
      {FieldText({{"format", "0", "lodscan analysis folder 1"}}), ", line 2 (format): 'lodscan analysis folder 1' is not a lodscan run record"},
      {FieldText(RecordRows("-5")), ", line 11 (permutations): '-5' is not a whole number"},
      {FieldText(RecordRows("1e3")), ", line 11 (permutations): '1e3' is not a whole number"},
      {with({"complete", "0", "FALSE"}), ", line 13 (complete): 'FALSE': a run record's last row is 'complete TRUE'"},
      {with({"fixed_group", "2", "3"}), ", line 13 (fixed_group): index 2 where 1 was due"},
      {with({"fixed_group", "1", "3"}), ", line 13 (fixed_group): fixed gene 1 has no fixed_position row"},
      {with({"fixed_group", "1", "0"}), ", line 13 (fixed_group): groups are numbered from 1"},
      {with({"fixed_position", "1", "29.5"}), ", line 13 (fixed_position): a fixed gene's position without its fixed_group row"},
      {with({"fixed_genes_lh", "0", "nan"}), ", line 13 (fixed_genes_lh): 'nan' is not a number"},
  };
  // Each case gets its own sandbox. The file is read directly, not found beside a result file.
  for (const Case& c : cases) {
    test::Sandbox folder;
    const std::string file = folder.Write("run.run.tsv", c.text);
    try {
      ReadRunRecordFile(file);
      ADD_FAILURE() << c.message;
    } catch (const toolkit::ToolError& e) {
      // A prefix test: the message starts with the record's path and the expected text.
      EXPECT_EQ(std::string(e.what()).rfind(file + c.message, 0), 0u) << e.what();
    }
  }
}

TEST(FolderManifest, ReadAndCheckedAgainstTheMap) {
  test::Sandbox folder;
  // Found, like the run record, by looking beside the result file.
  EXPECT_FALSE(ReadFolderManifest(folder.Path("hyper.res")).Present()) << "an old folder has no manifest";
  folder.Write("analysis.tsv", FieldText(ManifestRows("FALSE")));
  const FolderManifest manifest = ReadFolderManifest(folder.Path("hyper.res"));
  EXPECT_EQ(manifest.file, folder.Path("analysis.tsv"));
  // The names keep the manifest's order and the labels are parsed as whole numbers, both one per
  // group.
  EXPECT_EQ(manifest.chromosomes, (std::vector<std::string>{"chr1", "chr2", "chr4", "chr5", "chr6", "chr7", "chr15"}));
  EXPECT_EQ(manifest.labels, (std::vector<int>{1, 2, 4, 5, 6, 7, 15}));
  EXPECT_FALSE(manifest.wholeGenome);
  EXPECT_EQ(manifest.leftOut, std::vector<std::string>{"chrX"});
  const MarkerMap map = ReadMarkerMap(test::ExampleDataFile());
  // The example map has seven groups whose labels match 1, 2, 4, 5, 6, 7 and 15.
  EXPECT_NO_THROW(CheckManifestAgainstMap(manifest, map));

  FolderManifest other = manifest;
  // Group 7's label becomes 16, which the map does not have for that group.
  other.labels[6] = 16;
  EXPECT_THROW(CheckManifestAgainstMap(other, map), toolkit::ToolError);
  other = manifest;
  // Six groups in the manifest against seven in the map is also refused.
  other.chromosomes.pop_back();
  other.labels.pop_back();
  EXPECT_THROW(CheckManifestAgainstMap(other, map), toolkit::ToolError);

  Rows bad = ManifestRows("TRUE");
  bad.insert(bad.begin() + 1, {"whole_genome", "0", "yes"});  // line 3, before the one that is right
  folder.Write("analysis.tsv", FieldText(bad));
  try {
    ReadFolderManifest(folder.Path("hyper.res"));
    ADD_FAILURE() << "whole_genome yes";
  } catch (const toolkit::ToolError& e) {
    EXPECT_EQ(std::string(e.what()), folder.Path("analysis.tsv") + ", line 3 (whole_genome): 'yes' is neither TRUE nor FALSE");
  }
}

TEST(RunFacts, ARecordOfAnotherRunIsRefused) {
  const struct {
    const char* what;
    Rows record;
    std::string message;
  } cases[] = {
      {"a complete run of more permutations", Complete(RecordRows("100")),
       "100 permutations asked, 5 permutation lines in the result file"},
      {"fewer asked than there are", RecordRows("3"), "3 permutations asked, 5 permutation lines in the result file"},
  };
  for (const auto& c : cases) {
    // Five permutation lines are kept by default.
    ExampleRun run;
    run.Record(c.record);
    const Outcome report = run.Report({});
    // Status 1, not 2: the options are valid, but the record and the result file disagree.
    EXPECT_EQ(report.status, 1) << c.what;
    EXPECT_EQ(report.err, "lodscan-report: " + run.Path("hyper.run.tsv") + ": " + c.message +
                              ": is it the run record of " + run.Path("hyper.res") + "?\n")
        << c.what;
  }
}

TEST(RunFacts, ChosenChromosomesWithTheWholeRunsThresholds) {
  // All five permutation lines, no record and no manifest.
  ExampleRun run(0, 5);
  // By the data file's labels without a manifest: chromosome 4 is group 3.
  Outcome report = run.Report({"--chr", "4", "--tsv", run.Path("tables")});
  ASSERT_EQ(report.status, 0) << report.err;
  // Group 3 is the bundled example's group of 75 positions.
  EXPECT_TRUE(Contains(report.out, "Positions: 75 in 1 group (of 7 scanned).")) << report.out;
  EXPECT_TRUE(Contains(report.out, "Shown (--chr): 4; the thresholds and p-values are those of the whole run.\n"));
  // The peak 7.57294 is above every one of the five maxima, so p = (1 + 0) / (1 + 5) = 0.1667.
  EXPECT_TRUE(Contains(report.out, "    3      4   7.57294     30.00     41   29.50    28.00 -   32.00  0.1667\n"))
      << "the p-value of all five permutation maxima";
  EXPECT_FALSE(Contains(report.out, "    1      1 "));
  const std::string peaks = run.Read("tables/peaks.tsv");
  // Only newline characters are counted: one for the header and one for chromosome 4's peak.
  EXPECT_EQ(std::count(peaks.begin(), peaks.end(), '\n'), 2) << "the header and chromosome 4";

  // By the CSV's names with a manifest; unknown names are listed with the names there are.
  run.Manifest(ManifestRows("TRUE"));
  // A space after the comma is allowed. The names are looked up in the manifest, not in the data
  // file's labels.
  report = run.Report({"--chr", "chr15, chr1"});
  ASSERT_EQ(report.status, 0) << report.err;
  // 171 positions across chr15 and chr1, which are groups 7 and 1.
  EXPECT_TRUE(Contains(report.out, "Positions: 171 in 2 groups (of 7 scanned).")) << report.out;
  EXPECT_TRUE(Contains(report.out, "group    chr       LOD")) << "the CSV's names head the column\n" << report.out;
  EXPECT_TRUE(Contains(report.out, "    7  chr15   2.41230 ")) << report.out;
  const struct {
    std::vector<std::string> args;
    std::string message;
  } refused[] = {
      {{"--chr", "4,chrY,chr1,Z"},
       "--chr: no chromosome 4, chrY, Z; the chromosomes of " + run.Path("analysis.tsv") +
           " are chr1, chr2, chr4, chr5, chr6, chr7, chr15"},
      {{"--chr", "chr1,,chr2"}, "--chr: an empty name in the list 'chr1,,chr2'"},
  };
  // Bad names are refused with status 2, and only the first line of err is compared. The unknown
  // names are listed in the order they were given.
  for (const auto& r : refused) {
    report = run.Report(r.args);
    EXPECT_EQ(report.status, 2) << r.args.back();
    EXPECT_EQ(report.err.substr(0, report.err.find('\n')), "lodscan-report: " + r.message) << report.err;
  }
  // Without a map or a manifest there are no names to choose by.
  std::ostringstream out, err;
  // Only a result file is given: no data file to build a map from.
  EXPECT_EQ(RunReportCommand({"--chr", "4", test::ExampleResultFile()}, out, err), 2);
  EXPECT_TRUE(Contains(err.str(), "--chr needs the chromosomes' names")) << err.str();
}

TEST(RunFacts, ASubsetOfTheGenomeHasNoGenomeWideThresholds) {
  // The example has only five permutation lines, so a limit of 20 keeps all of them.
  ExampleRun run(0, 20);
  // 20 permutation lines: the example's five maxima, four times over.
  std::string text = run.Read("hyper.res");
  // Permutations 6–20 cycle through the five maxima by (k - 1) % 5, so each value appears four
  // times. These lines end in CRLF while the earlier ones end in LF.
  for (int k = 6; k <= 20; ++k) {
    const std::string line = test::PermutationLine(k, std::vector<double>{0.86339, 0.90517, 0.84611, 1.85297, 1.53670}[(k - 1) % 5]);
    text += line + "\r\n";
  }
  // Binary mode keeps the CR bytes when the text is written back.
  std::ofstream(run.Path("hyper.res"), std::ios::binary) << text;
  run.Manifest(ManifestRows("FALSE"));
  // -o writes a picture as well; only the text and tables are checked here.
  const Outcome report = run.Report({"--tsv", run.Path("tables"), "-o", run.Path("hyper.svg")});
  ASSERT_EQ(report.status, 0) << report.err;
  EXPECT_FALSE(Contains(report.out, "Genome-wide")) << report.out;
  EXPECT_FALSE(Contains(report.out, "p: genome-wide")) << report.out;
  EXPECT_TRUE(Says(report.out, "(" + run.Path("analysis.tsv") + ": whole_genome FALSE; left out: chrX)"));
  EXPECT_TRUE(Contains(report.out, "LOD thresholds over the chosen chromosomes from the 20 permutation maxima"));
  EXPECT_TRUE(Says(report.out, "p: over the chosen chromosomes, (1 + permutation maxima >= peak LOD) / (1 + "
                               "permutations)."));
  // 1.85297 is the largest of the 20 maxima. least_permutations is 20 for alpha 0.05, as in the
  // thresholds of the tables test.
  EXPECT_TRUE(Contains(run.Read("tables/thresholds.tsv"), "0.05\t1.85297\t20\t20\tchosen chromosomes\tFALSE\n"));
  // The p_over, provisional and conditional cells, followed by the five effect cells.
  EXPECT_TRUE(Contains(run.Read("tables/peaks.tsv"), "\tchosen chromosomes\tFALSE\tFALSE" + NO_EFFECTS_TABLE));
  EXPECT_FALSE(Contains(run.Read("tables/peaks.tsv"), "\tgenome\t"));
}

TEST(RunFacts, AStoppedRunHasProvisionalThresholds) {
  ExampleRun run(0, 5);
  // 20000 asked and no complete row, against the five permutation lines in the file.
  run.Record(RecordRows("20000"));
  const Outcome report = run.Report({"--alpha", "0.2", "--tsv", run.Path("tables")});
  ASSERT_EQ(report.status, 0) << report.err;
  EXPECT_TRUE(Says(report.out, "The run stopped after 5 of 20000 permutations (" + run.Path("hyper.run.tsv") +
                                       " has no 'complete' row): the thresholds and p-values are provisional. "))
      << report.out;
  // Only the one level set by --alpha is shown.
  EXPECT_TRUE(Contains(report.out, "   20%    1.53670  provisional\n")) << report.out;
  EXPECT_EQ(run.Read("tables/thresholds.tsv"),
            "alpha\tlod\tpermutations\tleast_permutations\tover\tprovisional\n"
            "0.2\t1.53670\t5\t5\tgenome\tTRUE\n");
  EXPECT_TRUE(Contains(run.Read("tables/peaks.tsv"), "\tgenome\tTRUE\tFALSE" + NO_EFFECTS_TABLE));

  // A run stopped before the permutations were asked for.
  Rows early = RecordRows("0");
  // Of the eleven rows, end() - 2 is the permutations row; seed stays last.
  early.erase(early.end() - 2);  // no permutations row yet
  run.Record(early);
  const Outcome before = run.Report({});
  EXPECT_EQ(before.status, 0) << before.err;
  EXPECT_TRUE(Says(before.out, "The run stopped after 5 permutations, before the number asked was recorded"))
      << before.out;

  // A complete record: nothing is said.
  run.Record(Complete(RecordRows("5")));
  const Outcome complete = run.Report({});
  EXPECT_EQ(complete.status, 0) << complete.err;
  EXPECT_FALSE(Contains(complete.out, "stopped")) << complete.out;
  EXPECT_FALSE(Contains(complete.out, "provisional")) << complete.out;
}

// A run with a fixed gene on chromosome 4 (group 3): its group is not scanned, and the LODs
// shown are those of the scanned gene given the fixed one.
// The population the run record names, when it is not a backcross.
TEST(RunFacts, ThePopulationIsNamed) {
  // Each case builds its own run, so a cross row from one case never reaches the next.
  const struct {
    std::string cross;  // empty: no cross row
    std::string words;  // empty: nothing said
  } cases[] = {
      {"", ""},
      {"bc", ""},
      {"dh", "doubled haploids (dh), one meiosis."},
      {"riself", "recombinant inbred lines by selfing (riself), recombination R = 2r/(1 + 2r)."},
      {"risib", "recombinant inbred lines by sib mating (risib), recombination R = 4r/(1 + 6r)."},
  };
  for (const auto& c : cases) {
    ExampleRun run(0, 5);
    Rows rows = Complete(RecordRows("5"));
    // Inserted at index 6, between the trait and step rows.
    if (!c.cross.empty()) rows.insert(rows.begin() + 6, {"cross", "0", c.cross});
    run.Record(rows);
    const Outcome report = run.Report({});
    ASSERT_EQ(report.status, 0) << report.err;
    // The Population line appears exactly when words are expected: not for a missing cross row,
    // and not for bc.
    EXPECT_EQ(Contains(report.out, "Population ("), !c.words.empty()) << c.cross << report.out;
    if (!c.words.empty()) {
      EXPECT_TRUE(Says(report.out, "Population (" + run.Path("hyper.run.tsv") + "): " + c.words)) << report.out;
    }
  }
}

TEST(RunFacts, FixedGenesGiveConditionalLods) {
  // Group 3 and every permutation line are left out of the file.
  ExampleRun run(3, 0);
  Rows rows = RecordRows("0");
  // No complete row yet; Complete is applied below to a copy, so rows itself stays without one.
  rows.insert(rows.end(), {{"fixed_group", "1", "3"},
                           {"fixed_position", "1", "29.5"},
                           {"fixed_chromosome", "1", "4"},
                           {"fixed_source", "0", "command line"},
                           {"fixed_genes_lh", "0", "-43.600594"}});  // LH0 -50.600594: the fixed gene's own LOD is 7
  run.Record(Complete(rows));
  const Outcome report = run.Report({"--tsv", run.Path("tables"), "-o", run.Path("fixed.svg")});
  ASSERT_EQ(report.status, 0) << report.err;
  EXPECT_TRUE(Says(report.out, "LOD scores are conditional on the fixed genes, as R/qtl's addqtl gives them")) << report.out;
  EXPECT_TRUE(Says(report.out, "the result file's LOD less 7.00000")) << report.out;
  EXPECT_TRUE(Says(report.out, "Fixed genes from " + run.Path("hyper.run.tsv") + ": 4 at 29.50 cM (group 3).")) << report.out;
  EXPECT_TRUE(Says(report.out, "No permutation thresholds: a run with fixed genes has no permutation test")) << report.out;
  // Group 1's peak is 3.77556 in the file (see below), and 3.77556 - 7 = -3.22444.
  EXPECT_TRUE(Contains(report.out, "    1      1  -3.22444     79.30     15   75.40")) << report.out;
  EXPECT_FALSE(Contains(report.out, "Groups of the map not scanned")) << "the fixed gene's group is told as such\n"
                                                                      << report.out;
  EXPECT_TRUE(Contains(run.Read("tables/profile.tsv"), "1\t1\t3.30\t-6.44559\tNA\n")) << "0.55441 - 7";
  // p_over is NA because there is no permutation test; provisional is FALSE and conditional TRUE.
  EXPECT_TRUE(Contains(run.Read("tables/peaks.tsv"), "\tNA\tFALSE\tTRUE" + NO_EFFECTS_TABLE));
  EXPECT_TRUE(Contains(run.Read("fixed.svg"), "<svg")) << "drawn (its parts: ProfilePlot.AGroupOfFixedGenes)";

  // Without fixed_genes_lh (the run stopped before that fit) the LODs stay the file's, and say so.
  rows.pop_back();
  run.Record(rows);
  const Outcome stopped = run.Report({});
  ASSERT_EQ(stopped.status, 0) << stopped.err;
  EXPECT_TRUE(Contains(stopped.out, "LOD scores are those of the result file")) << stopped.out;
  EXPECT_TRUE(Says(stopped.out, "The run record gives no fixed_genes_lh")) << stopped.out;
  // Without a likelihood nothing is subtracted, and the file's 3.77556 stays.
  EXPECT_TRUE(Contains(stopped.out, "    1      1   3.77556")) << stopped.out;

  // A fixed gene in a group the result file scans belongs to another run.
  ExampleRun scanned(0, 0);
  scanned.Record(Complete(rows));
  const Outcome other = scanned.Report({});
  EXPECT_EQ(other.status, 1);
  EXPECT_TRUE(Contains(other.err, ": a fixed gene in group 3, which the result file scans: is it the run record of "))
      << other.err;
}

}  // namespace
}  // namespace lodscan::report_tool
