// Genome-wide LOD thresholds and p-values from the permutation maxima.
#include "report/thresholds.h"

#include <algorithm>
#include <stdexcept>

namespace lodscan::report_tool {

std::optional<double> PermutationQuantile(std::vector<double> maxima, int percent) {
  if (percent <= 0 || percent >= 100) throw std::invalid_argument("a quantile needs 0 < percent < 100");
  if (maxima.empty()) return std::nullopt;
  const size_t n = maxima.size();
  // ceil((100 - percent) * n / 100) in whole numbers: no rounding of 0.95 * n.
  size_t k = ((100 - static_cast<size_t>(percent)) * n + 99) / 100;
  k = std::clamp<size_t>(k, 1, n);
  std::nth_element(maxima.begin(), maxima.begin() + static_cast<std::ptrdiff_t>(k - 1), maxima.end());
  return maxima[k - 1];
}

Thresholds GenomeWideThresholds(const std::vector<double>& maxima) {
  Thresholds t;
  t.permutations = maxima.size();
  t.at10 = PermutationQuantile(maxima, 10);
  t.at5 = PermutationQuantile(maxima, 5);
  if (maxima.size() >= ONE_PERCENT_PERMUTATIONS) t.at1 = PermutationQuantile(maxima, 1);
  return t;
}

std::optional<double> GenomeWidePValue(const std::vector<double>& maxima, double lod) {
  if (maxima.empty()) return std::nullopt;
  const auto atLeast = std::count_if(maxima.begin(), maxima.end(), [lod](double m) { return m >= lod; });
  return static_cast<double>(atLeast + 1) / static_cast<double>(maxima.size() + 1);
}

}  // namespace lodscan::report_tool
