// LOD thresholds and p-values from the permutation maxima, at the levels asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lodscan::report_tool {

// A threshold level alpha, held exactly as numerator / denominator (0.05 is 5 / 100), so
// that the quantile's rank is counted in whole numbers.
struct AlphaLevel {
  int64_t numerator = 5;
  int64_t denominator = 100;

  // The level in percent as the report writes it: "10", "5", "2.5", "0.1".
  std::string Percent() const;
  // The level as a decimal fraction: "0.10", "0.05", "0.025".
  std::string Decimal() const;
  double Value() const { return static_cast<double>(numerator) / static_cast<double>(denominator); }
  // The least number of permutations that gives a threshold at this level: N with
  // alpha * N >= 1, so that at least one maximum may lie above the threshold (100 at 1%).
  size_t LeastPermutations() const;

  bool operator==(const AlphaLevel& other) const {
    return numerator * other.denominator == other.numerator * denominator;
  }
};

// The most decimals a level may have (0.000001 at the finest).
inline constexpr int ALPHA_DECIMALS = 6;

// A level written as a decimal fraction between 0 and 1 with at most ALPHA_DECIMALS
// decimals ("0.05", ".05", "0.10"); none for any other text.
std::optional<AlphaLevel> ParseAlphaLevel(const std::string& text);
AlphaLevel PercentLevel(int percent);

// The levels without --alpha: 10%, 5% and 1%.
std::vector<AlphaLevel> DefaultAlphaLevels();

// The (1 - alpha) quantile of N permutation maxima: the k-th smallest maximum,
// k = ceil((1 - alpha) * N), the smallest of them that at least a share 1 - alpha of all
// maxima do not exceed. None without maxima.
std::optional<double> PermutationQuantile(std::vector<double> maxima, const AlphaLevel& alpha);
std::optional<double> PermutationQuantile(std::vector<double> maxima, int percent);

struct Threshold {
  AlphaLevel alpha;
  std::optional<double> lod;  // none with fewer than alpha.LeastPermutations() maxima
};

struct Thresholds {
  size_t permutations = 0;
  std::vector<Threshold> levels;  // in the order asked for

  // The threshold at `percent`, none when that level was not asked or has no value.
  std::optional<double> At(int percent) const;
  // The lowest threshold that has a value (the largest alpha's); none when there is none.
  std::optional<double> Lowest() const;
};
Thresholds PermutationThresholds(const std::vector<double>& maxima, const std::vector<AlphaLevel>& alphas);
Thresholds PermutationThresholds(const std::vector<double>& maxima);  // at the default levels

// (number of maxima >= lod, plus 1) / (N + 1); none without maxima.
std::optional<double> PermutationPValue(const std::vector<double>& maxima, double lod);

}  // namespace lodscan::report_tool
