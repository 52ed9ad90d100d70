// The run's results as tab-separated tables for the next program (R's read.delim, pandas).
#include "report/result_tables.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "common/tool_error.h"
#include "common/whole_file.h"

namespace lodscan::report_tool {

namespace {

// R's read.delim and pandas both read this text as a missing value by default.
constexpr char NA[] = "NA";

std::string OrNa(const std::optional<int>& v) { return v ? std::to_string(*v) : NA; }
std::string OrNa(const std::optional<double>& v, int decimals) {
  return v ? fmt::format("{:.{}f}", *v, decimals) : NA;
}

// A name as one cell: no tab, line end or double quote.
std::string Cell(std::string text) {
  // An empty name also becomes NA, so no cell is left blank.
  if (text.empty()) return NA;
  // A tab or line end inside a name would split the cell or the row, so each becomes a space.
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  std::replace(text.begin(), text.end(), '"', '\'');
  return text;
}

const char* Logical(bool v) { return v ? "TRUE" : "FALSE"; }

// Without a decimal count fmt writes the shortest text that reads back to the same double.
std::string OrNa(const std::optional<double>& v) { return v ? fmt::format("{}", *v) : NA; }

// The effect at the peak, its standard error, the share of variance, the scale and the unit.
std::string EffectCells(const PeakEffect* e) {
  // Five NA cells keep the row's column count when a group has no effect.
  if (e == nullptr) return "NA\tNA\tNA\tNA\tNA\n";
  return fmt::format("{}\t{}\t{}\t{}\t{}\n", OrNa(e->effect), OrNa(e->standardError), OrNa(e->varianceExplained),
                     e->scale, Cell(e->unit));
}

const char* Over(const Analysis& a) { return a.scope == ThresholdScope::Genome ? "genome" : "chosen chromosomes"; }

}  // namespace

std::string ProfileTable(const Analysis& analysis) {
  std::string out = "group\tlabel\tposition\tlod\tchromosome\n";
  for (const GroupReport& g : analysis.groups) {
    const std::string head = fmt::format("{}\t{}\t", g.group, OrNa(g.label));
    const std::string tail = "\t" + Cell(g.chromosome) + "\n";
    // The group's leading and trailing cells are built once and reused for each scan point; the
    // position gets 2 decimals and the LOD 5.
    for (const ScanPoint& p : g.scan->points) out += head + fmt::format("{:.2f}\t{:.5f}", p.position, p.lod) + tail;
  }
  return out;
}

std::string PeakTable(const Analysis& analysis) {
  // The header's 22 columns are filled by the three format calls below: 12 cells, then 5, then the
  // 5 of EffectCells, which ends the row.
  std::string out =
      "group\tlabel\tlod\tposition\tmarker\tmarker_position\tnearest_marker\tinterval_from\tinterval_to\tp_value\t"
      "significant\tlabelled\tchromosome\tinterval\tp_over\tprovisional\tconditional\teffect\teffect_se\t"
      "variance_explained\teffect_scale\teffect_unit\n";
  const std::string interval = IntervalName(analysis.interval);
  for (const GroupReport& g : analysis.groups) {
    // A marker number below 1 is written as NA.
    const std::optional<int> marker = g.peak.marker >= 1 ? std::optional<int>(g.peak.marker) : std::nullopt;
    out += fmt::format("{}\t{}\t{:.5f}\t{:.2f}\t{}\t{}\t{}\t{:.2f}\t{:.2f}\t{}\t{}\t{}\t", g.group, OrNa(g.label),
                       g.peak.lod, g.peak.position, OrNa(marker), OrNa(g.markerPosition, 2), Cell(g.nearestMarker),
                       g.peak.from, g.peak.to, OrNa(g.pValue, 4), Logical(g.significant), Logical(g.labelled));
    // p_over is NA and provisional FALSE for a group without a p-value; conditional is TRUE
    // whenever a fixed-genes LOD is present.
    out += fmt::format("{}\t{}\t{}\t{}\t{}\t", Cell(g.chromosome), interval, g.pValue ? Over(analysis) : NA,
                       Logical(g.pValue && analysis.provisional), Logical(analysis.fixedGenesLod.has_value()));
    out += EffectCells(g.effect);
  }
  return out;
}

std::string ThresholdTable(const Analysis& analysis) {
  std::string out = "alpha\tlod\tpermutations\tleast_permutations\tover\tprovisional\n";
  for (const Threshold& t : analysis.thresholds.levels) {
    out += fmt::format("{}\t{}\t{}\t{}\t{}\t{}\n", t.alpha.Decimal(), OrNa(t.lod, 5), analysis.thresholds.permutations,
                       t.alpha.LeastPermutations(), Over(analysis), Logical(t.lod && analysis.provisional));
  }
  return out;
}

std::string PermutationTable(const ResultFile& result) {
  std::string out = "permutation\tmax_lod\n";
  // Permutations are numbered from 1 in the order the result file gave their maxima.
  for (size_t k = 0; k < result.permutationMaxima.size(); ++k)
    out += fmt::format("{}\t{:.5f}\n", k + 1, result.permutationMaxima[k]);
  return out;
}

void WriteResultTables(const std::filesystem::path& dir, const ResultFile& result, const Analysis& analysis) {
  std::error_code error;
  // create_directory reports no error when the folder already exists, so the is_directory check is
  // what catches a plain file of that name; a missing parent gives an error.
  std::filesystem::create_directory(dir, error);
  if (error || !std::filesystem::is_directory(dir, error))
    throw toolkit::ToolError(toolkit::Place{dir.string()},
                             "cannot make the folder of the tables" + (error ? ": " + error.message() : std::string()));
  // Each table is built in full as a string before its file is written, in the order profile,
  // peaks, thresholds, permutations.
  toolkit::WriteFileWhole(dir / "profile.tsv", ProfileTable(analysis));
  toolkit::WriteFileWhole(dir / "peaks.tsv", PeakTable(analysis));
  toolkit::WriteFileWhole(dir / "thresholds.tsv", ThresholdTable(analysis));
  toolkit::WriteFileWhole(dir / "permutations.tsv", PermutationTable(result));
}

}  // namespace lodscan::report_tool
