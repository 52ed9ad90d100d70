// The console summary of a run: counts, genome-wide thresholds and the peak of every group.
#include "summary.h"

#include <cstdarg>
#include <cstdio>
#include <optional>

namespace lodscan::report_tool {

namespace {

// Appends printf-style text to `out`.
void Add(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Add(std::string& out, const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  out += line;
}

std::string Counts(const ResultFile& result, const MarkerMap* map) {
  std::string out = "lodscan-report: " + result.file;
  out += map != nullptr ? ", marker map from " + map->file + "\n" : ", no marker map\n";
  Add(out, "Positions: %zu in %zu groups.  Permutations: %zu.\n", result.PositionCount(), result.groups.size(),
      result.permutationMaxima.size());
  out += "LOD scores are those of the result file, with its five decimals.\n";
  if (!result.hasMaximum) out += "The result file has no MAX.LOD line: the run ended before its scan was done.\n";
  if (map == nullptr) out += "Without the data file there are no marker positions or group labels.\n";
  return out;
}

void AddThreshold(std::string& out, int percent, const std::optional<double>& value) {
  if (value) {
    Add(out, "  %3d%%  %9.5f\n", percent, *value);
  } else {
    Add(out, "  %3d%%  %9s  (needs %zu permutations or more)\n", percent, "-", ONE_PERCENT_PERMUTATIONS);
  }
}

std::string ThresholdLines(const Thresholds& t) {
  if (t.permutations == 0) {
    return "No permutation lines (none after a run with fixed genes, or with 0 asked):\n"
           "no genome-wide thresholds and no p-values.\n";
  }
  std::string out;
  Add(out, "Genome-wide LOD thresholds from the %zu permutation maxima: the k-th smallest\n", t.permutations);
  out += "maximum, k = ceil((1 - alpha) * N), for alpha = 10%, 5% and 1%.\n";
  AddThreshold(out, 10, t.at10);
  AddThreshold(out, 5, t.at5);
  AddThreshold(out, 1, t.at1);
  if (t.permutations < ONE_PERCENT_PERMUTATIONS) out += "So few permutations give rough thresholds; 1000 are usual.\n";
  return out;
}

std::string OrDash(const std::optional<double>& v, const char* format) {
  if (!v) return "-";
  char text[32];
  std::snprintf(text, sizeof text, format, *v);
  return text;
}

std::string PeakRow(const GroupReport& g) {
  std::string out;
  const std::string label = g.label ? std::to_string(*g.label) : "-";
  Add(out, "%5d %6s %9.5f %1s %7.2f %6d %7s  %7.2f - %7.2f %7s\n", g.group, label.c_str(), g.peak.lod,
      g.aboveFive ? "*" : "", g.peak.position, g.peak.marker, OrDash(g.markerPosition, "%.2f").c_str(), g.peak.from,
      g.peak.to, OrDash(g.pValue, "%.4f").c_str());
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
           "or more below the peak, else to the group's end.\n";
  }
  return "Peak: the largest LOD of each group, * above the 5% threshold. Marker: the one\n"
         "at or before the peak. Support interval: out to the first position on either\n"
         "side that lies 1.5 LOD or more below the peak, else to the group's end.\n"
         "p: genome-wide, (1 + permutation maxima >= peak LOD) / (1 + permutations).\n";
}

std::string PeakTable(const Analysis& a) {
  std::string out = PeakLegend(a.thresholds);
  const char* columns = "%5s %6s %9s %1s %7s %6s %7s  %17s %7s";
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
