// Genome-wide LOD thresholds and p-values from the permutation maxima.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace lodscan::report_tool {

// The (1 - alpha) quantile of N permutation maxima, alpha = percent / 100: the k-th
// smallest maximum, k = ceil((1 - alpha) * N), the smallest of them that at least a
// share 1 - alpha of all maxima do not exceed. None without maxima.
std::optional<double> PermutationQuantile(std::vector<double> maxima, int percent);

// The 1% threshold asks for at least this many permutations.
inline constexpr size_t ONE_PERCENT_PERMUTATIONS = 100;

struct Thresholds {
  size_t permutations = 0;
  std::optional<double> at10, at5, at1;
};
Thresholds GenomeWideThresholds(const std::vector<double>& maxima);

// (number of maxima >= lod, plus 1) / (N + 1); none without maxima.
std::optional<double> GenomeWidePValue(const std::vector<double>& maxima, double lod);

}  // namespace lodscan::report_tool
