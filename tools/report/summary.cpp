// The console summary of a run: counts, genome-wide thresholds and the peak of every group.
#include "report/summary.h"

#include <fmt/format.h>

#include <iterator>
#include <optional>

namespace lodscan::report_tool {

namespace {

// Appends formatted text to `out`, however long.
template <typename... Args>
void Add(std::string& out, fmt::format_string<Args...> format, Args&&... args) {
  fmt::format_to(std::back_inserter(out), format, std::forward<Args>(args)...);
}

std::string Counts(const ResultFile& result, const MarkerMap* map) {
  std::string out = "lodscan-report: " + result.file;
  out += map != nullptr ? ", marker map from " + map->file + "\n" : ", no marker map\n";
  Add(out, "Positions: {} in {} {}.  Permutations: {}.\n", result.PositionCount(), result.groups.size(),
      result.groups.size() == 1 ? "group" : "groups", result.permutationMaxima.size());
  out += "LOD scores are those of the result file, with its five decimals.\n";
  if (!result.hasMaximum) out += "The result file has no MAX.LOD line: the run ended before its scan was done.\n";
  if (map == nullptr) out += "Without the data file there are no marker positions or group labels.\n";
  return out;
}

void AddThreshold(std::string& out, int percent, const std::optional<double>& value) {
  if (value) {
    Add(out, "  {:3}%  {:9.5f}\n", percent, *value);
  } else {
    Add(out, "  {:3}%  {:>9}  (needs {} permutations or more)\n", percent, "-", ONE_PERCENT_PERMUTATIONS);
  }
}

std::string ThresholdLines(const Thresholds& t) {
  if (t.permutations == 0) {
    return "No permutation lines (none after a run with fixed genes, or with 0 asked):\n"
           "no genome-wide thresholds and no p-values.\n";
  }
  std::string out;
  Add(out, "Genome-wide LOD thresholds from the {} permutation {}: the k-th smallest\n", t.permutations,
      t.permutations == 1 ? "maximum" : "maxima");
  out += "maximum, k = ceil((1 - alpha) * N), for alpha = 10%, 5% and 1%.\n";
  AddThreshold(out, 10, t.at10);
  AddThreshold(out, 5, t.at5);
  AddThreshold(out, 1, t.at1);
  if (t.permutations < ONE_PERCENT_PERMUTATIONS) out += "So few permutations give rough thresholds; 1000 are usual.\n";
  return out;
}

std::string OrDash(const std::optional<double>& v, int decimals) {
  return v ? fmt::format("{:.{}f}", *v, decimals) : "-";
}

std::string PeakRow(const GroupReport& g) {
  std::string out;
  const std::string label = g.label ? std::to_string(*g.label) : "-";
  Add(out, "{:5} {:>6} {:9.5f} {:1} {:7.2f} {:6} {:>7}  {:7.2f} - {:7.2f} {:>7}\n", g.group, label, g.peak.lod,
      g.significant ? "*" : "", g.peak.position, g.peak.marker, OrDash(g.markerPosition, 2), g.peak.from,
      g.peak.to, OrDash(g.pValue, 4));
  return out;
}

std::string WithoutTrailingBlanks(std::string line) {
  const size_t end = line.find_last_not_of(' ');
  line.erase(end == std::string::npos ? 0 : end + 1);
  return line + "\n";
}

std::string PeakLegend(const Thresholds& t) {
  if (t.permutations == 0) {
    return "Peak: the largest LOD of each group. Marker: the one at or before the peak.\n"
           "Support interval: out to the first position on either side that lies 1.5 LOD\n"
           "or more below the peak, else to the group's end (with a map, its last marker).\n";
  }
  return "Peak: the largest LOD of each group; * marks a p-value of 0.05 or less. Marker:\n"
         "the one at or before the peak. Support interval: out to the first position on\n"
         "either side that lies 1.5 LOD or more below the peak, else to the group's end\n"
         "(with a map, its last marker).\n"
         "p: genome-wide, (1 + permutation maxima >= peak LOD) / (1 + permutations).\n";
}

std::string PeakTable(const Analysis& a) {
  std::string out = PeakLegend(a.thresholds);
  constexpr std::string_view columns = "{:>5} {:>6} {:>9} {:>1} {:>7} {:>6} {:>7}  {:>17} {:>7}";
  std::string head;
  Add(head, columns, "", "", "peak", "", "peak", "", "marker", "support interval", "");
  out += WithoutTrailingBlanks(head);
  head.clear();
  Add(head, columns, "group", "label", "LOD", "", "at cM", "marker", "at cM", "from - to (cM)", "p");
  out += WithoutTrailingBlanks(head);
  for (const GroupReport& g : a.groups) out += PeakRow(g);
  return out;
}

std::string Unscanned(const std::vector<int>& groups) {
  if (groups.empty()) return "";
  std::string out = "Groups of the map not scanned (fixed genes, or a run cut short):";
  for (int g : groups) {
    out += ' ';
    out += std::to_string(g);
  }
  return out + "\n";
}

}  // namespace

std::string FormatSummary(const ResultFile& result, const MarkerMap* map, const Analysis& analysis) {
  return Counts(result, map) + "\n" + ThresholdLines(analysis.thresholds) + "\n" + PeakTable(analysis) +
         Unscanned(analysis.unscanned);
}

}  // namespace lodscan::report_tool
