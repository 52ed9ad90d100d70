// A run of many traits: recognised, each trait's thresholds from its own maxima, the significant peaks in the summary
// and the tables, one trait's profile with --trait, and tables that are broken or of another run refused with their line.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "report/report_command.h"
#include "report/study_report.h"
#include "test_files.h"

namespace lodscan::report_tool {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Joins each row's cells with tabs and ends each row with a newline, after an optional header that
// must carry its own newline. For example, header "field\tindex\tvalue\n" and row {"format", "0",
// "x"} give "field\tindex\tvalue\nformat\t0\tx\n". With no rows, only the header is returned, or
// an empty string if there is no header.
std::string Lines(const Rows& rows, const char* header = nullptr) {
  std::string text = header == nullptr ? "" : header;
  for (const auto& row : rows) {
    // The first cell gets no tab before it, so a row of n cells holds n - 1 tabs.
    for (size_t k = 0; k < row.size(); ++k) text += (k == 0 ? "" : "\t") + row[k];
    text += "\n";
  }
  return text;
}

// The files of a run of four traits (data file columns 1, 2, 4 and 5) on the bundled
// example's map, 20 permutations each. Each trait's maxima rise by 0.1 from permutation to
// permutation, so that its 10% threshold is the 18th (base + 1.8) and its 5% threshold the
// 19th (base + 1.9): bp 2.9, hr 3.9, wt 2.4, gl 3.4 at 5%.
struct StudyFixture {
  // Each record row is field, index, value, and Set and Drop match on the field. The "traits" row
  // lists columns 1-2,4-5, and each "trait" row names one of those columns. Cases drop "complete"
  // to stand for a run that stopped.
  Rows record = {{"format", "0", "lodscan run record 1"},
                 {"program", "0", "lodscan 1.0"},
                 {"traits", "0", "1-2,4-5"},
                 {"trait", "1", "bp"},
                 {"trait", "2", "hr"},
                 {"trait", "4", "wt"},
                 {"trait", "5", "gl"},
                 {"permutations", "0", "20"},
                 {"min_lod", "0", "2"},
                 {"profiles", "0", "TRUE"},
                 {"complete", "0", "TRUE"}};
  // The first row is the header, so peaks[k] is line k + 1 of the written table. Rows come by
  // trait column, then group, which the "rows out of order" case relies on. Cell 3 is the group's
  // label, and cells 7 and 8 bound the interval. The wt row on group 2 (LOD 2.2) lies below wt's
  // 5% threshold of 2.4.
  Rows peaks = {{"trait", "trait_index", "group", "label", "pos_cM", "marker", "lod", "lo_cM", "hi_cM"},
                {"bp", "1", "1", "1", "79.30", "D1Mit5", "3.77556", "64.30", "84.30"},
                {"bp", "1", "3", "4", "30.00", "D4Mit164", "2.90000", "28.00", "32.00"},
                {"hr", "2", "7", "15", "18.50", "D15Mit1", "4.50000", "10.00", "25.00"},
                {"wt", "4", "2", "2", "60.70", "D2Mit2", "2.20000", "7.70", "81.70"},
                {"wt", "4", "5", "6", "40.00", "D6Mit3", "7.50000", "35.00", "45.00"}};
  // Maxima is static, so it can fill this member while the object is still being built.
  Rows maxima = Maxima(20);
  // Left empty, Write makes no genes.tsv, and the case loops pass no --trait-positions.
  Rows positions;  // with its header; empty: none

  // Builds a header row, then one row per permutation k holding base + 0.1k for each trait, cut to
  // 7 characters. For example, k = 3 and base 1.0 give to_string "1.300000", which is cut to
  // "1.30000". At 20 permutations, bp runs from 1.1 to 3.0.
  static Rows Maxima(int permutations) {
    Rows rows = {{"permutation", "bp", "hr", "wt", "gl"}};
    for (int k = 1; k <= permutations; ++k) {
      std::vector<std::string> row = {std::to_string(k)};
      for (double base : {1.0, 2.0, 0.5, 1.5}) row.push_back(std::to_string(base + 0.1 * k).substr(0, 7));
      rows.push_back(row);
    }
    return rows;
  }
  // Writes the third cell of every row whose first cell matches. A field with no row is left as it
  // is, so Set cannot add a row. It is only called on the record, where cell 2 is the value.
  void Set(Rows& rows, const std::string& field, const std::string& value) {
    for (auto& row : rows)
      if (row[0] == field) row[2] = value;
  }
  // Removes every row of that field; for "trait" this removes all four trait rows at once.
  void Drop(Rows& rows, const std::string& field) {
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const auto& row) { return row[0] == field; }), rows.end());
  }
};

// Holds the exit status and both captured streams of one RunReportCommand call.
struct Outcome {
  int status;
  std::string out, err;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Whether the text says `words`, however its lines are wrapped.
bool Says(std::string text, const std::string& words) {
  // Turning newlines into spaces lets words that the report wraps onto two lines still match.
  // Expected text that holds a newline of its own can then never match, which is why the case loop
  // also tries Contains.
  std::replace(text.begin(), text.end(), '\n', ' ');
  return Contains(text, words);
}

class StudyRun {
 public:
  // The files exist as soon as the run is constructed.
  explicit StudyRun(const StudyFixture& f) { Write(f); }

  // Each old file is removed first, so rewriting from a fixture that lacks a table leaves no stale
  // copy behind. Only tables with rows are written, so empty Rows means the file is absent. The
  // record gets its header line here, while the other tables carry their header as their first
  // row.
  void Write(const StudyFixture& f) const {
    for (const char* name : {"study.run.tsv", "study.peaks.tsv", "study.maxima.tsv", "genes.tsv"})
      std::remove(Path(name).c_str());
    if (!f.record.empty()) folder_.Write("study.run.tsv", Lines(f.record, "field\tindex\tvalue\n"));
    if (!f.peaks.empty()) folder_.Write("study.peaks.tsv", Lines(f.peaks));
    if (!f.maxima.empty()) folder_.Write("study.maxima.tsv", Lines(f.maxima));
    if (!f.positions.empty()) folder_.Write("genes.tsv", Lines(f.positions));
  }
  std::string Path(const std::string& name) const { return folder_.Path(name); }
  std::string Read(const std::string& name) const { return folder_.Read(name); }
  bool Exists(const std::string& name) const { return folder_.Exists(name); }
  const test::Sandbox& Folder() const { return folder_; }

  // The result file and the data file follow the caller's options. study.res itself is never
  // written, so the run is known only by the tables named after it.
  Outcome Report(std::vector<std::string> options) const {
    options.push_back(Path("study.res"));
    options.push_back(test::ExampleDataFile());
    std::ostringstream out, err;
    // The report's output goes to string streams, so nothing reaches the console and both texts
    // can be compared.
    const int status = RunReportCommand(options, out, err);
    return Outcome{status, out.str(), err.str()};
  }

 private:
  test::Sandbox folder_;
};

// Checks the default fixture end to end: the summary's words, the threshold table, the significant
// peaks, the picture and both tables.
TEST(Study, ThresholdsSignificantPeaksAndTables) {
  const StudyRun run{StudyFixture{}};
  const Outcome report = run.Report({"--tsv", run.Path("tables")});
  ASSERT_EQ(report.status, 0) << report.err;
  const std::string& out = report.out;
  EXPECT_TRUE(Says(out, "lodscan-report: " + run.Path("study.res") + ", a run of 4 traits (--traits 1-2,4-5; " +
                            run.Path("study.run.tsv") + "), marker map from " + test::ExampleDataFile() + "."))
      << out;
  EXPECT_TRUE(Says(out, ", 5 rows: each trait's peak on each group with LOD at or above the run's --min-lod 2.")) << out;
  EXPECT_TRUE(Says(out, "Permutations: 20 of each trait (" + run.Path("study.maxima.tsv") + ").")) << out;
  EXPECT_TRUE(Says(out, "Genome-wide LOD thresholds of each trait from its own 20 permutation maxima")) << out;
  // Lowest, median and highest are taken over the four traits. The 5% thresholds are wt 2.4, bp
  // 2.9, gl 3.4 and hr 3.9, so the median shown is 2.9, the lower of the two middle values. One
  // percent would need 100 permutations.
  EXPECT_TRUE(Contains(out, "  level    lowest    median   highest\n"
                            "    10%   2.30000   2.80000   3.80000\n"
                            "     5%   2.40000   2.90000   3.90000\n"
                            "     1%         -  (needs 100 permutations or more)\n"))
      << out;
  // The four are bp at 3.78 and at 2.9 (equal to its 2.9 threshold), hr at 4.5 and wt at 7.5. gl
  // has no row at all.
  EXPECT_TRUE(Says(out, "Significant peaks: 4 in 3 of the 4 traits, each with LOD at or above its trait's own 5% "
                        "threshold (of the 5 rows of " + run.Path("study.peaks.tsv") + ")."))
      << out;
  // The p-values fit (1 + maxima at or above the LOD) / 21. bp at 2.9 is reached by its maxima 2.9
  // and 3.0, giving 3/21 = 0.1429; the other peaks are above all of their trait's maxima, giving
  // 1/21 = 0.0476.
  EXPECT_TRUE(Contains(out, "The 4 peaks, the strongest first:\n"
                            "trait column group chr       LOD   at cM marker       interval (cM)       p\n"
                            "wt         4     5   6   7.50000   40.00 D6Mit3     35.00 -   45.00  0.0476\n"
                            "hr         2     7  15   4.50000   18.50 D15Mit1    10.00 -   25.00  0.0476\n"
                            "bp         1     1   1   3.77556   79.30 D1Mit5     64.30 -   84.30  0.0476\n"
                            "bp         1     3   4   2.90000   30.00 D4Mit164   28.00 -   32.00  0.1429\n"))
      << "the LOD of bp on 4 reaches its threshold; wt on 2 (2.2 below its 2.4) is left out\n" << out;
  EXPECT_TRUE(Contains(out, "\nPicture: " + run.Path("study.svg") + "\nTables: " + run.Path("tables") +
                                "/study_peaks.tsv and " + run.Path("tables") + "/study_thresholds.tsv\n"));
  // 180 mm is 180 / 25.4 * 300 = 2125.98 px, which rounds to 2126.
  EXPECT_TRUE(Contains(run.Read("study.svg"), "width=\"2126px\" height=\"2126px\"")) << "180 mm square at 300 dpi";
  // This table keeps only the significant rows and stays in trait-column-then-group order, unlike
  // the summary, which sorts by LOD. The trait-position columns are NA without --trait-positions.
  EXPECT_EQ(run.Read("tables/study_peaks.tsv"),
            "trait\ttrait_index\tgroup\tlabel\tpos_cM\tmarker\tlod\tlo_cM\thi_cM\tp_value\tthreshold\tsignificant\tp_over\t"
            "provisional\ttrait_chromosome\ttrait_cM\tcis\n"
            "bp\t1\t1\t1\t79.30\tD1Mit5\t3.77556\t64.30\t84.30\t0.0476\t2.90000\tTRUE\tgenome\tFALSE\tNA\tNA\tNA\n"
            "bp\t1\t3\t4\t30.00\tD4Mit164\t2.90000\t28.00\t32.00\t0.1429\t2.90000\tTRUE\tgenome\tFALSE\tNA\tNA\tNA\n"
            "hr\t2\t7\t15\t18.50\tD15Mit1\t4.50000\t10.00\t25.00\t0.0476\t3.90000\tTRUE\tgenome\tFALSE\tNA\tNA\tNA\n"
            "wt\t4\t5\t6\t40.00\tD6Mit3\t7.50000\t35.00\t45.00\t0.0476\t2.40000\tTRUE\tgenome\tFALSE\tNA\tNA\tNA\n");
  const std::string thresholds = run.Read("tables/study_thresholds.tsv");
  // Cutting at the first "hr\t" leaves the header and bp's three rows. least_permutations is 10,
  // 20 and 100 for the 10%, 5% and 1% levels.
  EXPECT_EQ(thresholds.substr(0, thresholds.find("hr\t")),
            "trait\ttrait_index\talpha\tlod\tpermutations\tleast_permutations\tover\tprovisional\n"
            "bp\t1\t0.10\t2.80000\t20\t10\tgenome\tFALSE\n"
            "bp\t1\t0.05\t2.90000\t20\t20\tgenome\tFALSE\n"
            "bp\t1\t0.01\tNA\t20\t100\tgenome\tFALSE\n");
  EXPECT_TRUE(Contains(thresholds, "\ngl\t5\t0.05\t3.40000\t20\t20\tgenome\tFALSE\n")) << "a trait without peaks too";
  // One header line plus three levels for each of four traits makes 13.
  EXPECT_EQ(std::count(thresholds.begin(), thresholds.end(), '\n'), 13);
}

// What the run's state and choices change: the peaks shown, the words, the tables.
TEST(Study, PermutationsStoppedRunsSubsetsAndTheLeastLod) {
  // Each case edits a fresh fixture, adds options, and lists phrases the summary must hold.
  const struct {
    const char* what;
    std::function<void(StudyFixture&)> change;
    std::vector<std::string> args;
    std::vector<std::string> said;
    std::string peakRow;  // a row of study_peaks.tsv, after its trait; empty: not checked
  } cases[] = {
      {"no permutations",
       [](StudyFixture& f) {
         // No permutations and no maxima table: all 5 rows are shown untested, so every column
         // after the interval is NA.
         f.Set(f.record, "permutations", "0");
         f.maxima.clear();
       },
       {},
       {"Permutations: none.", "No permutations: no thresholds and no p-values.",
        "The peaks shown are the 5 rows of", "in 3 of the 4 traits (LOD at or above the run's --min-lod 2), not tested."},
       "wt\t4\t2\t2\t60.70\tD2Mit2\t2.20000\t7.70\t81.70\tNA\tNA\tNA\tNA\tNA\tNA\tNA\tNA\n"},
      {"too few permutations for 5%",
       [](StudyFixture& f) {
         // With 10 maxima the 10% row takes the 9th: wt 1.4, bp 1.9, gl 2.4 and hr 2.9. For wt on
         // 2, no maximum (0.6 to 1.5) reaches 2.2, so p is 1/11 = 0.0909.
         f.Set(f.record, "permutations", "10");
         f.maxima = StudyFixture::Maxima(10);
       },
       {},
       {"10 permutations of each trait are too few for a 5% threshold (20 or more are needed): the peaks shown are "
        "the 5 rows",
        "    10%   1.40000   1.90000   2.90000\n", "So few permutations give rough thresholds"},
       "wt\t4\t2\t2\t60.70\tD2Mit2\t2.20000\t7.70\t81.70\t0.0909\tNA\tNA\tgenome\tFALSE\tNA\tNA\tNA\n"},
      {"a run stopped after some of its permutations",
       [](StudyFixture& f) {
         // With no "complete" row and only 20 of the 40 maxima, the thresholds stand but are
         // marked provisional. The "more permutations than a stopped run asked" refusal is the
         // reverse case, 20 maxima against 10.
         f.Set(f.record, "permutations", "40");
         f.Drop(f.record, "complete");
       },
       {},
       {"The run stopped after 20 of 40 permutations", "the thresholds and p-values are provisional.",
        "     5%   2.40000   2.90000   3.90000  provisional\n"},
       "wt\t4\t5\t6\t40.00\tD6Mit3\t7.50000\t35.00\t45.00\t0.0476\t2.40000\tTRUE\tgenome\tTRUE\tNA\tNA\tNA\n"},
      {"a run stopped before its permutations were written",
       [](StudyFixture& f) {
         // Without "complete", a missing maxima table is reported as a stop and not refused. The
         // "no maxima table" refusal keeps "complete" and is turned down.
         f.Drop(f.record, "complete");
         f.maxima.clear();
       },
       {},
       {"The run stopped before its permutations were written", "no thresholds.", "not tested."},
       ""},
      {"a folder of chosen chromosomes",
       [](StudyFixture& f) {
         // Prefixing each label with "chr" matches the labels of the analysis.tsv manifest written
         // in the loop below.
         for (size_t r = 1; r < f.peaks.size(); ++r) f.peaks[r][3] = "chr" + f.peaks[r][3];
       },
       {},
       {"LOD thresholds over the chosen chromosomes of each trait", "p: over the chosen chromosomes,"},
       "wt\t4\t5\tchr6\t40.00\tD6Mit3\t7.50000\t35.00\t45.00\t0.0476\t2.40000\tTRUE\tchosen chromosomes\tFALSE\tNA\tNA\tNA\n"},
      {"thresholds below the run's least LOD",
       [](StudyFixture& f) {
         // At min_lod 3, wt's 2.4 and bp's 2.9 thresholds lie below it; that is 2 of the 4 traits.
         f.Set(f.record, "min_lod", "3");
         // The row at index 4 (wt on 2, LOD 2.2) is erased before index 2 (bp on 4, 2.9), so index
         // 2 still points at its row. Each row erased lies below the new least LOD, as the "a LOD
         // below the run's least" refusal requires.
         f.peaks.erase(f.peaks.begin() + 4);
         f.peaks.erase(f.peaks.begin() + 2);
       },
       {},
       {"For 2 of the 4 traits the 5% threshold lies below the run's --min-lod 3: a peak between its threshold and 3 "
        "is not in", "Significant peaks: 3 in 3 of the 4 traits"},
       ""},
      {"chosen chromosomes shown",
       [](StudyFixture&) {},
       {"--chr", "1,15"},
       {"Shown (--chr): the peaks on 1, 15; the thresholds and p-values are those of the whole run.",
        "Significant peaks: 2 in 2 of the 4 traits"},
       ""},
      {"other levels; significance stays at 5%",
       [](StudyFixture&) {},
       {"--alpha", "0.2", "--size", "800", "-o", "PICTURE"},
       {"for alpha = 20%; over the 4 traits:", "    20%   2.10000   2.60000   3.60000\n",
        "Significant peaks: 4 in 3 of the 4 traits"},
       ""},
      {"no run record: the traits of the maxima table",
       [](StudyFixture& f) { f.record.clear(); },
       {},
       {"a run of 4 traits, marker map from", "LOD at or above the run's --min-lod.", "Significant peaks: 4 in 3 of the 4 traits"},
       ""},
  };
  // A fresh fixture and sandbox for each case keep one case's edits out of the next.
  for (const auto& c : cases) {
    StudyFixture fixture;
    c.change(fixture);
    const StudyRun run(fixture);
    // The manifest maps groups 1 to 7 to "chr" plus the example's labels 1, 2, 4, 5, 6, 7, 15.
    // These are the same labels the peaks table gives groups 1, 2, 3, 5 and 7.
    if (std::string(c.what) == "a folder of chosen chromosomes") {
      std::string manifest = "field\tindex\tvalue\nformat\t0\tlodscan analysis folder 1\n";
      const char* labels[] = {"1", "2", "4", "5", "6", "7", "15"};
      for (int g = 1; g <= 7; ++g) manifest += "chromosome\t" + std::to_string(g) + "\tchr" + labels[g - 1] + "\n";
      manifest += "whole_genome\t0\tFALSE\n";
      run.Folder().Write("analysis.tsv", manifest);
    }
    std::vector<std::string> args = c.args;
    // PICTURE becomes a path in the run's sandbox, so the -o picture can be found through Exists.
    std::replace(args.begin(), args.end(), std::string("PICTURE"), run.Path("small.svg"));
    // The tables are always asked for, so peakRow can be read from study_peaks.tsv.
    args.insert(args.end(), {"--tsv", run.Path("tables")});
    const Outcome report = run.Report(args);
    ASSERT_EQ(report.status, 0) << c.what << ": " << report.err;
    for (const std::string& words : c.said)
      EXPECT_TRUE(Says(report.out, words) || Contains(report.out, words)) << c.what << ": " << words << "\n" << report.out;
    // Only the -o case writes small.svg; its --size 800 gives an 800 by 800 picture.
    if (run.Exists("small.svg")) {
      EXPECT_TRUE(Contains(run.Read("small.svg"), "width=\"800px\" height=\"800px\"")) << "a width alone: a square";
    }
    if (!c.peakRow.empty()) {
      EXPECT_TRUE(Contains(run.Read("tables/study_peaks.tsv"), "\n" + c.peakRow)) << c.what;
    }
  }
}

TEST(Study, TraitPositionsTellCisFromTrans) {
  StudyFixture fixture;
  fixture.positions = {{"gene", "chr", "cM"},
                       {"bp", "1", "80"},     // in the interval of bp on chromosome 1
                       {"hr", "X", "12.5"},   // a chromosome the study does not have
                       {"wt", "6", "44.5"},   // beyond wt's interval on 6, but within 5 cM of its peak
                       {"gl", "NA", "NA"}};   // no place
  // wt's row on group 5 now ends at 44.00, so 44.5 lies outside the interval 35 to 44 but within 5
  // cM of the peak at 40.
  fixture.peaks[5][8] = "44.00";
  const StudyRun run(fixture);
  const Outcome report = run.Report({"--trait-positions", run.Path("genes.tsv"), "--tsv", run.Path("tables")});
  ASSERT_EQ(report.status, 0) << report.err;
  // bp on 1 (80 inside 64.3 to 84.3) and wt on 6 are cis, and bp on 4 is trans. hr's one peak
  // counts as unplaced because its X is no chromosome of the study, and gl has no peak to count.
  EXPECT_TRUE(Says(report.out, "Trait positions (" + run.Path("genes.tsv") +
                                   "): 2 cis (the trait's own position within the peak's interval or 5 cM of the "
                                   "peak), 1 trans; 1 peak of traits without a position on the study's chromosomes."))
      << report.out;
  EXPECT_TRUE(Contains(report.out, "   p cis\n")) << report.out;
  EXPECT_TRUE(Contains(report.out, "  0.1429 trans\n")) << "bp on 4 is not near bp's own position\n" << report.out;
  const std::string peaks = run.Read("tables/study_peaks.tsv");
  // These rows end with provisional, trait chromosome, trait cM and cis. hr's row on X keeps its
  // position but has NA for cis.
  EXPECT_TRUE(Contains(peaks, "\tFALSE\t1\t80\tTRUE\n")) << peaks;
  EXPECT_TRUE(Contains(peaks, "\tFALSE\tX\t12.5\tNA\n")) << peaks;
  EXPECT_TRUE(Contains(peaks, "\tFALSE\t6\t44.5\tTRUE\n")) << peaks;
}

// The same run without its record (the peaks table beside the result's name tells a study),
// and a one-trait run whose record says so, whatever tables lie beside it.
TEST(Study, RecognisedByItsRecordOrItsPeaksTable) {
  // Without a record, a study is known only by the peaks table named after the result file.
  StudyFixture fixture;
  fixture.record.clear();
  const StudyRun run(fixture);
  // study.peaks.tsv lies beside study.res, but no other.peaks.tsv lies beside other.res.
  EXPECT_TRUE(IsStudy(run.Path("study.res"), RunRecord{}));
  EXPECT_FALSE(IsStudy(run.Path("other.res"), RunRecord{}));
  RunRecord oneTrait;
  oneTrait.file = run.Path("study.run.tsv");
  // A record file without a trait list marks a one-trait run, even though a peaks table lies
  // beside it.
  EXPECT_FALSE(IsStudy(run.Path("study.res"), oneTrait)) << "a record without 'traits' is a one-trait run's";
  oneTrait.traitList = "1-4";
  // A trait list makes a study whatever the result file is called.
  EXPECT_TRUE(IsStudy(run.Path("other.res"), oneTrait));

  // Status 2: --interval without --trait is refused before any table is read.
  const Outcome trait = run.Report({"--interval", "lodint"});
  EXPECT_EQ(trait.status, 2);
  EXPECT_TRUE(Contains(trait.err, "--interval and --drop choose the interval of one trait's profile (with --trait)"))
      << trait.err;

  test::Sandbox one;
  const std::string result = one.Write("one.res", test::ResultText(test::SmallResultLines()));
  // Both options are refused with status 2 on a one-trait result file, and only the first line of
  // the error is compared.
  for (const char* option : {"--trait", "--trait-positions"}) {
    std::ostringstream out, err;
    EXPECT_EQ(RunReportCommand({option, "x", result}, out, err), 2);
    EXPECT_EQ(err.str().substr(0, err.str().find('\n')),
              std::string("lodscan-report: ") + option + " is for a run of many traits (lodscan --traits): " + result +
                  " is the result file of one trait");
  }
}

// The example's result file without its permutation lines, or with 20 of its own.
std::string ExampleLines(const std::vector<double>& maxima) {
  // Every line is kept except those that hold "MAX.LOD=" without starting with two spaces and
  // "MAX.LOD="; rfind at 0 checks that prefix. The added lines are numbered from 1 and end in
  // "\r\n", unlike the kept lines.
  std::ifstream in(test::ExampleResultFile(), std::ios::binary);
  std::string text, line;
  while (std::getline(in, line))
    if (!Contains(line, "MAX.LOD=") || line.rfind("  MAX.LOD=", 0) == 0) text += line + "\n";
  for (size_t k = 0; k < maxima.size(); ++k) text += test::PermutationLine(static_cast<int>(k) + 1, maxima[k]) + "\r\n";
  return text;
}

// The bp column of Maxima(20) read back as numbers: 1.3000000000000003 becomes "1.30000" and then
// 1.3. The profile's own lines therefore carry the same values as study.maxima.tsv.
std::vector<double> BpMaxima() {
  std::vector<double> maxima;
  for (int k = 1; k <= 20; ++k) maxima.push_back(std::stod(std::to_string(1.0 + 0.1 * k).substr(0, 7)));
  return maxima;
}

// The summary with the folder's name taken out, so that two runs in two folders compare.
std::string Unplaced(std::string text, const std::string& folder) {
  // Every occurrence of the folder is erased, so paths in two sandboxes reduce to the same text.
  for (size_t at; (at = text.find(folder)) != std::string::npos;) text.erase(at, folder.size());
  return text;
}

// A profile without permutation lines takes bp's 20 maxima from study.maxima.tsv. Its summary and
// tables must then equal those of the same profile reported as a one-trait run that carries its
// own maxima.
TEST(Study, OneTraitsProfileAsItsOwnRunReportsIt) {
  StudyRun run{StudyFixture{}};
  run.Folder().Write("study.trait-1.res", ExampleLines({}));
  const Outcome report = run.Report({"--trait", "bp", "--tsv", run.Path("bp")});
  ASSERT_EQ(report.status, 0) << report.err;
  // The picture is named after study.trait-1.res, not after study.res.
  EXPECT_TRUE(run.Exists("study.trait-1.svg")) << "named after the profile";
  EXPECT_TRUE(Contains(report.out, "Genome-wide LOD thresholds from the 20 permutation maxima")) << report.out;

  // The trait's own run: the same result file with its 20 permutation lines and a record of its own.
  test::Sandbox own;
  own.Write("study.trait-1.res", ExampleLines(BpMaxima()));
  // The record marks a complete one-trait run of 20 permutations, with no "traits" row.
  own.Write("study.trait-1.run.tsv", "field\tindex\tvalue\nformat\t0\tlodscan run record 1\npermutations\t0\t20\n"
                                     "complete\t0\tTRUE\n");
  std::ostringstream out, err;
  ASSERT_EQ(RunReportCommand({"--tsv", own.Path("bp"), own.Path("study.trait-1.res"), test::ExampleDataFile()}, out, err), 0)
      << err.str();
  // After folders are removed, the two summaries must match character for character.
  EXPECT_EQ(Unplaced(report.out, run.Folder().dir()), Unplaced(out.str(), own.dir()));
  for (const char* table : {"bp/peaks.tsv", "bp/thresholds.tsv", "bp/permutations.tsv", "bp/profile.tsv"})
    EXPECT_EQ(run.Read(table), own.Read(table)) << table;
  EXPECT_TRUE(Contains(run.Read("study.trait-1.svg"), "<svg"));

  // By its column, with the permutation lines in the profile; the same numbers are taken.
  run.Folder().Write("study.trait-1.res", ExampleLines(BpMaxima()));
  EXPECT_EQ(run.Report({"--trait", "1", "-o", run.Path("bp.png")}).status, 0);
  EXPECT_TRUE(run.Exists("bp.png"));
}

// An unknown trait gives status 2; a profile that is absent or has other maxima gives status 1.
// None of them leaves a picture.
TEST(Study, OneTraitsProfileRefused) {
  const struct {
    const char* what;
    std::string trait;
    std::string profile;  // written as study.trait-1.res; empty: none
    bool withoutProfiles;
    int status;
    std::string message;  // after "lodscan-report: "; FOLDER stands for the run's folder
  } cases[] = {
      {"no trait of that name", "pulse", "", false, 2,
       "--trait pulse: no trait of that name or column in the run; its traits are bp, hr, wt, gl"},
      {"no profile", "hr", "", false, 1,
       "FOLDER/study.trait-2.res: no profile of trait 'hr' (column 2): lodscan writes each trait's result file with "
       "--profiles"},
      {"a run without profiles", "hr", "", true, 1,
       "FOLDER/study.trait-2.res: no profile of trait 'hr' (column 2): lodscan writes each trait's result file with "
       "--profiles, and FOLDER/study.run.tsv says this run was without it"},
      {"other permutation maxima", "bp", ExampleLines({0.5, 0.6}), false, 1,
       "FOLDER/study.trait-1.res: 2 permutation lines, where the trait has 20 permutation maxima in "
       "FOLDER/study.maxima.tsv: is it this trait's result file?"},
  };
  for (const auto& c : cases) {
    StudyFixture fixture;
    // A record saying "profiles FALSE" adds the record's path to the "no profile" message.
    if (c.withoutProfiles) fixture.Set(fixture.record, "profiles", "FALSE");
    const StudyRun run(fixture);
    // Only the last case writes a profile, with 2 permutation lines against bp's 20 maxima.
    if (!c.profile.empty()) run.Folder().Write("study.trait-1.res", c.profile);
    const Outcome report = run.Report({"--trait", c.trait});
    EXPECT_EQ(report.status, c.status) << c.what;
    std::string message = c.message;
    // 6 is the length of "FOLDER".
    for (size_t at; (at = message.find("FOLDER")) != std::string::npos;) message.replace(at, 6, run.Folder().dir());
    EXPECT_EQ(report.err.substr(0, report.err.find('\n')), "lodscan-report: " + message) << c.what;
    EXPECT_FALSE(run.Exists("study.svg") || run.Exists("study.trait-1.svg") || run.Exists("study.trait-2.svg")) << c.what;
  }
}

TEST(Study, BrokenOrForeignTablesNameTheirFileAndLine) {
  // Refusals that may come from another run's table end by asking whether it belongs to study.res.
  const std::string foreign = ": is it the peaks table of FOLDER/study.res?";
  const std::string foreignMaxima = ": is it the permutation maxima table of FOLDER/study.res?";
  const struct {
    const char* what;
    std::function<void(StudyFixture&)> change;
    std::string message;  // after "lodscan-report: FOLDER/"
  } cases[] = {
      {"a column missing", [](StudyFixture& f) { f.peaks[0][7] = "lo"; },
       "study.peaks.tsv, line 1: the header line has no column 'lo_cM'"},
      {"a cell missing", [](StudyFixture& f) { f.peaks[2].pop_back(); },
       "study.peaks.tsv, line 3: 8 cells where the header line has 9"},
      {"a LOD that is no number", [](StudyFixture& f) { f.peaks[1][6] = "3.7x"; },
       "study.peaks.tsv, line 2: the lod '3.7x' is not a number"},
      {"a trait column beyond the data file's", [](StudyFixture& f) { f.peaks[5][1] = "10000"; },
       "study.peaks.tsv, line 6: the trait_index '10000' is not a whole number from 1 to 9999"},
      {"rows out of order", [](StudyFixture& f) { std::swap(f.peaks[1], f.peaks[2]); },
       "study.peaks.tsv, line 3: trait column 1, group 1 after trait column 1, group 3: the rows come by trait column, "
       "then group, each once"},
      {"an interval beside its peak", [](StudyFixture& f) { f.peaks[1][7] = "80.00"; },
       "study.peaks.tsv, line 2: the interval 80.00 - 84.30 cM does not hold the peak at 79.30 cM"},
      {"a trait the run did not analyse", [](StudyFixture& f) { f.peaks[3][1] = "3"; },
       "study.peaks.tsv, line 4: trait column 3 ('hr'), which FOLDER/study.run.tsv does not name" + foreign},
      {"a trait under another name", [](StudyFixture& f) { f.peaks[3][0] = "HR"; },
       "study.peaks.tsv, line 4: trait column 2 is 'HR' here and 'hr' in FOLDER/study.run.tsv" + foreign},
      {"a LOD below the run's least", [](StudyFixture& f) { f.Set(f.record, "min_lod", "2.5"); },
       "study.peaks.tsv, line 5: the LOD 2.20000 lies below the run's least LOD 2.5 (min_lod in "
       "FOLDER/study.run.tsv)" + foreign},
      {"a group the data file does not have", [](StudyFixture& f) { f.peaks[5][2] = "8"; },
       "study.peaks.tsv, line 6: group 8, beyond the 7 groups of " + test::ExampleDataFile() + foreign},
      {"a group under another label", [](StudyFixture& f) { f.peaks[2][3] = "3"; },
       "study.peaks.tsv, line 3: group 3 is '3' here and '4' in " + test::ExampleDataFile() + foreign},
      {"no peaks table", [](StudyFixture& f) { f.peaks.clear(); }, "study.peaks.tsv: cannot open the peaks table"},
      {"no peaks table after a stop", [](StudyFixture& f) { f.peaks.clear(), f.Drop(f.record, "complete"); },
       "study.peaks.tsv: missing: the run stopped before writing it (FOLDER/study.run.tsv has no 'complete' row)"},
      {"maxima headed otherwise", [](StudyFixture& f) { f.maxima[0][0] = "perm"; },
       "study.maxima.tsv, line 1: the header line begins with 'perm', not 'permutation'"},
      {"a trait without its maxima", [](StudyFixture& f) { for (auto& row : f.maxima) row.pop_back(); },
       "study.maxima.tsv, line 1: no column of trait 'gl' (trait column 5 of FOLDER/study.run.tsv)" + foreignMaxima},
      {"maxima of a trait the run did not analyse", [](StudyFixture& f) { f.maxima[0][4] = "gl2"; },
       "study.maxima.tsv, line 1: column 5 is 'gl2', which is no trait of FOLDER/study.run.tsv or is named twice" +
           foreignMaxima},
      {"a permutation missing", [](StudyFixture& f) { f.maxima.erase(f.maxima.begin() + 2); },
       "study.maxima.tsv, line 3: permutation 3 where permutation 2 was due"},
      {"a maximum that is no number", [](StudyFixture& f) { f.maxima[1][2] = "NA"; },
       "study.maxima.tsv, line 2: the hr 'NA' is not a number"},
      {"fewer permutations than asked", [](StudyFixture& f) { f.maxima.pop_back(); },
       "study.maxima.tsv: 19 permutations, where FOLDER/study.run.tsv asks for 20" + foreignMaxima},
      {"more permutations than a stopped run asked", [](StudyFixture& f) { f.Drop(f.record, "complete"), f.Set(f.record, "permutations", "10"); },
       "study.maxima.tsv: 20 permutations, where FOLDER/study.run.tsv asks for 10" + foreignMaxima},
      {"no maxima table", [](StudyFixture& f) { f.maxima.clear(); },
       "study.maxima.tsv: missing: FOLDER/study.run.tsv asks for 20 permutations of each trait"},
      {"a trait column named twice", [](StudyFixture& f) { f.record.push_back({"trait", "2", "pulse"}); },
       "study.run.tsv, line 13 (trait): trait column 2 is named twice"},
      {"a record that names no trait",
       [](StudyFixture& f) {
         // The "traits" row stays, so the record still claims many traits while naming none.
         f.Drop(f.record, "trait");
       },
       "study.run.tsv: the record of a run of many traits (its 'traits' row) names no trait: no 'trait' rows"},
      {"positions of two columns", [](StudyFixture& f) { f.positions = {{"gene", "chr"}, {"bp", "1"}}; },
       "genes.tsv, line 1: the header line has 2 cells: a table of trait positions has three columns, the trait's "
       "name, its chromosome and its position in cM"},
      {"a position that is no number", [](StudyFixture& f) { f.positions = {{"gene", "chr", "cM"}, {"bp", "1", "8O"}}; },
       "genes.tsv, line 2: the cM '8O' is not a number"},
      {"a trait placed twice",
       [](StudyFixture& f) { f.positions = {{"gene", "chr", "cM"}, {"bp", "1", "80"}, {"hr", "2", "1"}, {"bp", "2", "8"}}; },
       "genes.tsv, line 4: trait 'bp' has a position already, on line 2"},
  };
  for (const auto& c : cases) {
    StudyFixture fixture;
    c.change(fixture);
    const StudyRun run(fixture);
    std::vector<std::string> args;
    // The positions table is passed only by the cases that fill it, and only they can be refused
    // through it.
    if (!fixture.positions.empty()) args = {"--trait-positions", run.Path("genes.tsv")};
    const Outcome report = run.Report(args);
    EXPECT_EQ(report.status, 1) << c.what;
    std::string message = "lodscan-report: FOLDER/" + c.message + "\n";
    for (size_t at; (at = message.find("FOLDER")) != std::string::npos;) message.replace(at, 6, run.Folder().dir());
    // The full error is compared, so a second line of output would fail the case.
    EXPECT_EQ(report.err, message) << c.what;
    EXPECT_FALSE(run.Exists("study.svg")) << c.what << ": no picture";
  }
}

}  // namespace
}  // namespace lodscan::report_tool
