// The peaks of a run of many traits (NAME.peaks.tsv): each trait's peak on each group at or above the run's least LOD.
#include "report/peaks_table.h"

#include <filesystem>
#include <limits>

#include "report/tab_table.h"

namespace lodscan::report_tool {

namespace {

// The data file holds at most this many trait columns.
constexpr int64_t MAX_TRAIT_COLUMN = 9999;

// Each field is the position of a named column in the header, so the columns may come in any order
// and others are ignored.
struct Columns {
  size_t trait, traitIndex, group, label, position, marker, lod, from, to;
};

Columns ColumnsOf(const TabTable& table) {
  return Columns{table.Column("trait"),  table.Column("trait_index"), table.Column("group"),
                 table.Column("label"),  table.Column("pos_cM"),      table.Column("marker"),
                 table.Column("lod"),    table.Column("lo_cM"),       table.Column("hi_cM")};
}

// Fails with the column's header name, for example "an empty marker".
std::string NonEmpty(const TabTable& table, size_t column) {
  const std::string text(table.Cell(column));
  if (text.empty()) table.Fail("an empty " + table.Header()[column]);
  return text;
}

// The line number is kept so that CheckOrder can name the earlier row in its message.
StudyPeak Row(const TabTable& table, const Columns& c) {
  StudyPeak peak;
  peak.line = table.Line();
  peak.trait = NonEmpty(table, c.trait);
  // Trait columns run from 1 to 9999; the group must be at least 1 and fit an int.
  peak.traitIndex = table.WholeNumber(c.traitIndex, 1, MAX_TRAIT_COLUMN);
  peak.group = static_cast<int>(table.WholeNumber(c.group, 1, std::numeric_limits<int>::max()));
  peak.label = NonEmpty(table, c.label);
  peak.position = table.Number(c.position);
  peak.marker = NonEmpty(table, c.marker);
  peak.lod = table.Number(c.lod);
  peak.from = table.Number(c.from);
  peak.to = table.Number(c.to);
  // Written as a negated conjunction so that any comparison with NaN also fails; example: a peak
  // at 12.5 with interval 13 - 20 fails.
  if (!(peak.from <= peak.position && peak.position <= peak.to))
    table.Fail("the interval " + std::string(table.Cell(c.from)) + " - " + std::string(table.Cell(c.to)) +
               " cM does not hold the peak at " + std::string(table.Cell(c.position)) + " cM");
  return peak;
}

// Compares only with the row just before; because (trait column, group) must rise strictly, a
// repeated pair or a step back anywhere is caught. A name reused under another trait column is not
// checked.
void CheckOrder(const TabTable& table, const StudyPeak& before, const StudyPeak& peak) {
  if (peak.traitIndex == before.traitIndex && peak.trait != before.trait)
    table.Fail("trait column " + std::to_string(peak.traitIndex) + " is '" + peak.trait + "' here and '" +
               before.trait + "' on line " + std::to_string(before.line));
  // Example: (3, 2) after (3, 2) fails as a repeat, and (2, 5) after (3, 1) fails as out of order.
  if (peak.traitIndex < before.traitIndex || (peak.traitIndex == before.traitIndex && peak.group <= before.group))
    table.Fail("trait column " + std::to_string(peak.traitIndex) + ", group " + std::to_string(peak.group) +
               " after trait column " + std::to_string(before.traitIndex) + ", group " + std::to_string(before.group) +
               ": the rows come by trait column, then group, each once");
}

}  // namespace

std::string PeaksTableBeside(const std::string& resultFile) {
  // replace_extension drops the last extension, or appends when there is none: "out/x" gives
  // "out/x.peaks.tsv".
  return std::filesystem::path(resultFile).replace_extension(".peaks.tsv").string();
}

PeaksTable ReadPeaksTable(const std::string& file) {
  TabTable table(file, "the peaks table");
  const Columns columns = ColumnsOf(table);
  PeaksTable peaks;
  peaks.file = file;
  while (table.Next()) {
    StudyPeak peak = Row(table, columns);
    // The first row has nothing before it to check against.
    if (!peaks.rows.empty()) CheckOrder(table, peaks.rows.back(), peak);
    peaks.rows.push_back(std::move(peak));
  }
  return peaks;
}

}  // namespace lodscan::report_tool
