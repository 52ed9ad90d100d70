// A run of many traits as tab-separated tables for the next program: the peaks shown and every trait's thresholds.
#include "report/study_tables.h"

#include <fmt/format.h>

#include <algorithm>

#include "common/tool_error.h"
#include "common/whole_file.h"

namespace lodscan::report_tool {

namespace {

constexpr char NA[] = "NA";

// A missing value becomes NA; a present one uses the given decimals, so 3.14159 with 2 gives
// "3.14".
std::string OrNa(const std::optional<double>& v, int decimals) { return v ? fmt::format("{:.{}f}", *v, decimals) : NA; }
// Booleans are written TRUE or FALSE, the form R reads as logical.
std::string OrNa(const std::optional<bool>& v) { return v ? (*v ? "TRUE" : "FALSE") : NA; }

// A name as one cell: no tab, line end or double quote.
std::string Cell(std::string text) {
  // An empty name becomes NA. Tabs and line ends become spaces, and double quotes become single
  // ones, so a name can neither split a row nor open a quoted field.
  if (text.empty()) return NA;
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  std::replace(text.begin(), text.end(), '"', '\'');
  return text;
}

// A column number of zero or less has no column and is written NA.
std::string Column(int64_t column) { return column > 0 ? std::to_string(column) : NA; }

const char* Over(const Study& s) { return s.scope == ThresholdScope::Genome ? "genome" : "chosen chromosomes"; }

}  // namespace

std::string StudyPeakTable(const Study& s) {
  std::string out =
      "trait\ttrait_index\tgroup\tlabel\tpos_cM\tmarker\tlod\tlo_cM\thi_cM\tp_value\tthreshold\tsignificant\tp_over\t"
      "provisional\ttrait_chromosome\ttrait_cM\tcis\n";
  for (size_t r : s.shown) {
    const StudyPeakReport& report = s.rows[r];
    const StudyPeak& p = s.Peak(report);
    const StudyTrait& t = s.TraitOf(report);
    out += fmt::format("{}\t{}\t{}\t{}\t{:.2f}\t{}\t{:.5f}\t{:.2f}\t{:.2f}\t", Cell(p.trait), Column(p.traitIndex),
                       p.group, Cell(p.label), p.position, Cell(p.marker), p.lod, p.from, p.to);
    // significant is NA unless the peaks were tested, since untested rows are shown without a
    // threshold test.
    const std::optional<bool> significant =
        s.test == StudyTest::Tested ? std::optional<bool>(report.significant) : std::nullopt;
    // p_over and provisional are NA on rows without a p-value. With one, p_over gives the
    // threshold scope and provisional whether the thresholds are provisional.
    out += fmt::format("{}\t{}\t{}\t{}\t{}\t", OrNa(report.pValue, 4), OrNa(t.significance, 5), OrNa(significant),
                       report.pValue ? Over(s) : NA, OrNa(report.pValue ? std::optional<bool>(s.provisional) : std::nullopt));
    // The trait's chromosome and cM come from its position when it has one; cis is NA when the
    // trait could not be placed.
    out += fmt::format("{}\t{}\t{}\n", t.position ? Cell(t.position->chromosome) : NA,
                       t.position ? fmt::format("{}", t.position->cM) : NA, OrNa(report.cis));
  }
  return out;
}

std::string StudyThresholdTable(const Study& s) {
  std::string out = "trait\ttrait_index\talpha\tlod\tpermutations\tleast_permutations\tover\tprovisional\n";
  for (const StudyTrait& t : s.traits) {
    for (const Threshold& level : t.thresholds.levels) {
      // Writes one row per trait per level; provisional is TRUE only where a threshold exists and
      // the study is provisional.
      out += fmt::format("{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\n", Cell(t.name), Column(t.column), level.alpha.Decimal(),
                         OrNa(level.lod, 5), t.thresholds.permutations, level.alpha.LeastPermutations(), Over(s),
                         level.lod && s.provisional ? "TRUE" : "FALSE");
    }
  }
  return out;
}

void WriteStudyTables(const std::filesystem::path& dir, const Study& study) {
  std::error_code error;
  // create_directory makes only the last part of the path; the is_directory check then rejects a
  // path that exists but is not a folder.
  std::filesystem::create_directory(dir, error);
  if (error || !std::filesystem::is_directory(dir, error))
    throw toolkit::ToolError(toolkit::Place{dir.string()},
                             "cannot make the folder of the tables" + (error ? ": " + error.message() : std::string()));
  // Writes the peaks table first, then the thresholds table, each under its fixed name inside dir.
  toolkit::WriteFileWhole(dir / STUDY_PEAKS_TABLE, StudyPeakTable(study));
  toolkit::WriteFileWhole(dir / STUDY_THRESHOLDS_TABLE, StudyThresholdTable(study));
}

}  // namespace lodscan::report_tool
