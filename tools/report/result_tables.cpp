// The run's results as tab-separated tables for the next program (R's read.delim, pandas).
#include "report/result_tables.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "common/tool_error.h"
#include "common/whole_file.h"

namespace lodscan::report_tool {

namespace {

constexpr char NA[] = "NA";

std::string OrNa(const std::optional<int>& v) { return v ? std::to_string(*v) : NA; }
std::string OrNa(const std::optional<double>& v, int decimals) {
  return v ? fmt::format("{:.{}f}", *v, decimals) : NA;
}

// A name as one cell: no tab, line end or double quote.
std::string Cell(std::string text) {
  if (text.empty()) return NA;
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  std::replace(text.begin(), text.end(), '"', '\'');
  return text;
}

const char* Logical(bool v) { return v ? "TRUE" : "FALSE"; }

}  // namespace

std::string ProfileTable(const ResultFile& result, const MarkerMap* map) {
  std::string out = "group\tlabel\tposition\tlod\n";
  for (const GroupScan& g : result.groups) {
    std::optional<int> label;
    if (map != nullptr) label = map->groups.at(static_cast<size_t>(g.group) - 1).label;
    for (const ScanPoint& p : g.points) out += fmt::format("{}\t{}\t{:.2f}\t{:.5f}\n", g.group, OrNa(label), p.position, p.lod);
  }
  return out;
}

std::string PeakTable(const Analysis& analysis) {
  std::string out =
      "group\tlabel\tlod\tposition\tmarker\tmarker_position\tnearest_marker\tinterval_from\tinterval_to\tp_value\t"
      "significant\tlabelled\n";
  for (const GroupReport& g : analysis.groups) {
    const std::optional<int> marker = g.peak.marker >= 1 ? std::optional<int>(g.peak.marker) : std::nullopt;
    out += fmt::format("{}\t{}\t{:.5f}\t{:.2f}\t{}\t{}\t{}\t{:.2f}\t{:.2f}\t{}\t{}\t{}\n", g.group, OrNa(g.label),
                       g.peak.lod, g.peak.position, OrNa(marker), OrNa(g.markerPosition, 2), Cell(g.nearestMarker),
                       g.peak.from, g.peak.to, OrNa(g.pValue, 4), Logical(g.significant), Logical(g.labelled));
  }
  return out;
}

std::string PermutationTable(const ResultFile& result) {
  std::string out = "permutation\tmax_lod\n";
  for (size_t k = 0; k < result.permutationMaxima.size(); ++k)
    out += fmt::format("{}\t{:.5f}\n", k + 1, result.permutationMaxima[k]);
  return out;
}

void WriteResultTables(const std::filesystem::path& dir, const ResultFile& result, const MarkerMap* map,
                       const Analysis& analysis) {
  std::error_code error;
  std::filesystem::create_directory(dir, error);
  if (error || !std::filesystem::is_directory(dir, error))
    throw toolkit::ToolError(toolkit::Place{dir.string()},
                             "cannot make the folder of the tables" + (error ? ": " + error.message() : std::string()));
  toolkit::WriteFileWhole(dir / "profile.tsv", ProfileTable(result, map));
  toolkit::WriteFileWhole(dir / "peaks.tsv", PeakTable(analysis));
  toolkit::WriteFileWhole(dir / "permutations.tsv", PermutationTable(result));
}

}  // namespace lodscan::report_tool
