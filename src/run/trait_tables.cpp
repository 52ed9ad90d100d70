// The tables of a run of several traits: each trait's peaks with their intervals, and the permutation maxima.
#include "run/trait_tables.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "report/formatted.h"
#include "run/scan_peaks.h"

namespace lodscan {

namespace {

// Wide enough for any value the result file's fields hold and more.
constexpr int WIDE_FIELD = 40;

// LODs as the result file writes them, in its units of 0.00001; a position not fitted
// (-infinity) lies below every LOD.
long long LodUnits(double lod) {
  // Comparing whole units makes two LODs that print alike tie. NaN, infinities and values of 1e12
  // or more become half the long long limits, so `top - LodUnits(...)` in PeakOfGroup cannot
  // overflow; -infinity and NaN both take the low one.
  const double written = LodAsWritten(lod);
  if (!(std::fabs(written) < 1e12)) {
    return written > 0 ? std::numeric_limits<long long>::max() / 2 : std::numeric_limits<long long>::min() / 2;
  }
  return std::llround(written * 1e5);
}

}  // namespace

// FormatF fills a 40-wide field, so a large value is not cut. Leading blanks are stripped, then a
// 0 is put before a bare point: ".5" becomes "0.5" and "-.5" becomes "-0.5".
std::string WrittenValue(double value, int decimals) {
  Record field{};
  FormatF(field, WIDE_FIELD, decimals, Real(value));
  std::string text(field.text, static_cast<std::size_t>(field.len));
  text.erase(0, text.find_first_not_of(' '));
  if (!text.empty() && text[0] == '.') text.insert(0, "0");
  if (text.size() > 1 && text[0] == '-' && text[1] == '.') text.insert(1, "0");
  return text;
}

// The strict `>` keeps the first of equal peaks. `lods` must have at least one entry, since
// lods[0] is read.
GroupPeakIndex PeakOfGroup(const std::vector<double>& lods) {
  GroupPeakIndex at;
  for (std::size_t i = 1; i < lods.size(); ++i) {
    if (LodUnits(lods[i]) > LodUnits(lods[at.peak])) at.peak = i;
  }
  const long long top = LodUnits(lods[at.peak]);
  const long long drop = std::llround(INTERVAL_DROP * 1e5);
  const auto fallen = [&](std::size_t i) { return top - LodUnits(lods[i]) >= drop; };
  // Each side walks out until it reaches a fallen position, which is kept as the end. Example:
  // {1.0, 2.0, 3.2, 2.5, 1.6} peaks at index 2; 3.2 - 1.6 = 1.6 >= 1.5 stops `high` at 4, and no
  // left value falls 1.5, so `low` runs to 0.
  at.low = at.high = at.peak;
  while (at.low > 0 && !fallen(at.low)) --at.low;
  while (at.high + 1 < lods.size() && !fallen(at.high)) ++at.high;
  return at;
}

std::string PeakRows(const ScanPlan& plan, const std::vector<double>& lods, int32_t t, const std::string& name,
                     const PeakNames& names, double minLod) {
  std::string rows;
  for (const ScanGroup& group : plan.groups) {
    // An empty group is skipped, because PeakOfGroup reads its first LOD.
    if (group.end <= group.first) continue;
    const std::vector<double> own(lods.begin() + group.first, lods.begin() + group.end);
    const GroupPeakIndex at = PeakOfGroup(own);
    // The cut is made on the written value, matching what the row will show.
    if (LodAsWritten(own[at.peak]) < minLod) continue;
    const ScanPosition& peak = plan.positions[static_cast<std::size_t>(group.first) + at.peak];
    const std::size_t g = static_cast<std::size_t>(group.g);
    const std::size_t k = static_cast<std::size_t>(peak.marker);
    // A label or marker name that is missing from the names tables, or empty, is written as its
    // number instead.
    const std::string label = g < names.groupLabel.size() ? names.groupLabel[g] : std::to_string(group.g);
    const std::string marker =
        k < names.markerName.size() && !names.markerName[k].empty() ? names.markerName[k] : std::to_string(peak.marker);
    rows += name + '\t' + std::to_string(t) + '\t' + std::to_string(group.g) + '\t' + label + '\t' +
            WrittenValue(peak.scanpos, 2) + '\t' + marker + '\t' + WrittenValue(own[at.peak], 5) + '\t' +
            WrittenValue(plan.positions[static_cast<std::size_t>(group.first) + at.low].scanpos, 2) + '\t' +
            WrittenValue(plan.positions[static_cast<std::size_t>(group.first) + at.high].scanpos, 2) + '\n';
  }
  return rows;
}

std::string MaximaTableText(const std::vector<std::string>& traitNames,
                            const std::vector<std::vector<double>>& maxima) {
  std::string text = "permutation";
  for (const std::string& name : traitNames) text += '\t' + name;
  text += '\n';
  // There are as many rows as the longest list of maxima, and a trait with fewer permutations
  // shows NA in the rows it lacks.
  std::size_t rows = 0;
  for (const std::vector<double>& m : maxima) rows = std::max(rows, m.size());
  for (std::size_t k = 0; k < rows; ++k) {
    text += std::to_string(k + 1);
    for (const std::vector<double>& m : maxima) text += '\t' + (k < m.size() ? WrittenValue(m[k], 5) : "NA");
    text += '\n';
  }
  return text;
}

}  // namespace lodscan
