// LOD thresholds and p-values from the permutation maxima, at the levels asked for.
#include "report/thresholds.h"

#include <algorithm>
#include <stdexcept>

namespace lodscan::report_tool {

// For 25/1000: value 2500, quotient "2", rest 500; 500 + 1000 = "1500" loses its 1, giving "500",
// which is trimmed to "5", so the result is "2.5". For 1/1000: "0", then "1100" becomes "100" and
// then "1", giving "0.1".
std::string AlphaLevel::Percent() const {
  // numerator * 100 / denominator, the denominator a power of ten: exact in decimals.
  const int64_t value = numerator * 100;
  std::string text = std::to_string(value / denominator);
  const int64_t rest = value % denominator;
  if (rest == 0) return text;
  std::string fraction = std::to_string(rest + denominator).substr(1);  // with its leading zeros
  while (fraction.back() == '0') fraction.pop_back();
  return text + "." + fraction;
}

std::string AlphaLevel::Decimal() const {
  // For 5/100: digits "00", and 5 + 100 = "105" becomes "05", so the result is "0.05"; for 10/100
  // it is "0.10", keeping the level's written trailing zero.
  const std::string digits = std::to_string(denominator).substr(1);  // the denominator is 1 followed by zeros
  const std::string value = std::to_string(numerator + denominator).substr(1);
  return "0." + value.substr(value.size() - digits.size());
}

size_t AlphaLevel::LeastPermutations() const {
  // Computes ceil(denominator / numerator) in whole numbers: 1/100 gives 100, 5/100 gives (100 +
  // 4) / 5 = 20, and 3/100 gives 34.
  return static_cast<size_t>((denominator + numerator - 1) / numerator);
}

std::optional<AlphaLevel> ParseAlphaLevel(const std::string& text) {
  std::string digits = text;
  // "0.05" and ".05" both become ".05" here; "1.5" or "5" then fail the next check.
  if (digits.rfind("0.", 0) == 0) digits.erase(0, 1);
  // At most ALPHA_DECIMALS digits keeps the denominator at no more than 1000000.
  if (digits.size() < 2 || digits[0] != '.' || digits.size() - 1 > ALPHA_DECIMALS) return std::nullopt;
  AlphaLevel alpha{0, 1};
  for (size_t k = 1; k < digits.size(); ++k) {
    if (digits[k] < '0' || digits[k] > '9') return std::nullopt;
    // "0.10" gives 10/100 and is not reduced, so Decimal writes it back with both decimals; ==
    // still equates it with 1/10.
    alpha.numerator = alpha.numerator * 10 + (digits[k] - '0');
    alpha.denominator *= 10;
  }
  // All-zero digits such as "0.000" give no level, since alpha must be above 0.
  if (alpha.numerator == 0) return std::nullopt;
  return alpha;
}

AlphaLevel PercentLevel(int percent) { return AlphaLevel{percent, 100}; }

std::vector<AlphaLevel> DefaultAlphaLevels() { return {PercentLevel(10), PercentLevel(5), PercentLevel(1)}; }

std::optional<double> PermutationQuantile(std::vector<double> maxima, const AlphaLevel& alpha) {
  if (alpha.numerator <= 0 || alpha.numerator >= alpha.denominator)
    throw std::invalid_argument("a quantile needs 0 < alpha < 1");
  if (maxima.empty()) return std::nullopt;
  const auto n = static_cast<uint64_t>(maxima.size());
  const auto den = static_cast<uint64_t>(alpha.denominator);
  // ceil((den - num) * n / den) in whole numbers: no rounding of 0.95 * n.
  auto k = static_cast<size_t>(((den - static_cast<uint64_t>(alpha.numerator)) * n + den - 1) / den);
  k = std::clamp<size_t>(k, 1, maxima.size());
  // nth_element reorders only this function's own copy, because maxima is taken by value.
  std::nth_element(maxima.begin(), maxima.begin() + static_cast<std::ptrdiff_t>(k - 1), maxima.end());
  return maxima[k - 1];
}

std::optional<double> PermutationQuantile(std::vector<double> maxima, int percent) {
  if (percent <= 0 || percent >= 100) throw std::invalid_argument("a quantile needs 0 < percent < 100");
  return PermutationQuantile(std::move(maxima), PercentLevel(percent));
}

std::optional<double> Thresholds::At(int percent) const {
  // == cross-multiplies, so a level parsed as 0.10 (10/100) is found as percent 10.
  for (const Threshold& t : levels)
    if (t.alpha == PercentLevel(percent)) return t.lod;
  return std::nullopt;
}

std::optional<double> Thresholds::Lowest() const {
  std::optional<double> lowest;
  for (const Threshold& t : levels)
    if (t.lod && (!lowest || *t.lod < *lowest)) lowest = t.lod;
  return lowest;
}

Thresholds PermutationThresholds(const std::vector<double>& maxima, const std::vector<AlphaLevel>& alphas) {
  Thresholds t;
  t.permutations = maxima.size();
  for (const AlphaLevel& alpha : alphas) {
    Threshold level{alpha, std::nullopt};
    // With fewer maxima than needed, lod stays none: 50 permutations give no threshold at 1%,
    // which needs 100, but do give one at 5%, which needs 20.
    if (maxima.size() >= alpha.LeastPermutations()) level.lod = PermutationQuantile(maxima, alpha);
    t.levels.push_back(level);
  }
  return t;
}

Thresholds PermutationThresholds(const std::vector<double>& maxima) {
  return PermutationThresholds(maxima, DefaultAlphaLevels());
}

std::optional<double> PermutationPValue(const std::vector<double>& maxima, double lod) {
  if (maxima.empty()) return std::nullopt;
  // Ties count as reaching the LOD, and the added one keeps p above zero: with 999 maxima and none
  // reaching the LOD, p is 1/1000.
  const auto atLeast = std::count_if(maxima.begin(), maxima.end(), [lod](double m) { return m >= lod; });
  return static_cast<double>(atLeast + 1) / static_cast<double>(maxima.size() + 1);
}

}  // namespace lodscan::report_tool
