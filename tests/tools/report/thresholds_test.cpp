// Thresholds (the quantile rule) at the levels asked for, and p-values, on tables of permutation maxima.
#include "report/thresholds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace lodscan::report_tool {
namespace {

// 1.0, 2.0, ..., n.0 in a shuffled order: the k-th smallest is k.
std::vector<double> OneTo(int n) {
  std::vector<double> maxima;
  for (int i = 1; i <= n; ++i) maxima.push_back(static_cast<double>(i));
  std::shuffle(maxima.begin(), maxima.end(), std::mt19937(2024));
  return maxima;
}

TEST(PermutationQuantile, IsTheKthSmallestWithKTheCeilingOfOneMinusAlphaTimesN) {
  struct Case {
    int n;
    int percent;
    double expected;
  } cases[] = {
      {1, 5, 1},    {1, 10, 1},    {5, 10, 5},   {5, 5, 5},      {10, 10, 9},    {10, 5, 10},
      {19, 5, 19},  {20, 5, 19},   {20, 10, 18}, {21, 5, 20},    {99, 1, 99},    {100, 1, 99},
      {100, 5, 95}, {100, 10, 90}, {101, 5, 96}, {1000, 5, 950}, {1000, 1, 990}, {1001, 5, 951},
  };
  for (const Case& c : cases) {
    // (100 - 5) * 20 / 100 = 19 exactly: no rounding error may lift it to 20.
    EXPECT_EQ(PermutationQuantile(OneTo(c.n), c.percent), c.expected) << c.n << " maxima, " << c.percent << "%";
  }
}

TEST(PermutationQuantile, TiesAndUnsortedInput) {
  EXPECT_EQ(PermutationQuantile({2.5, 0.5, 2.5, 1.0}, 10), 2.5);
  EXPECT_EQ(PermutationQuantile({0.86339, 0.90517, 0.84611, 1.85297, 1.53670}, 5), 1.85297);
  EXPECT_EQ(PermutationQuantile({}, 5), std::nullopt);
}

// Each level needs N with alpha * N >= 1 (today's rule of 100 for 1%, generalised): fewer
// permutations give no threshold rather than the largest maximum labelled as that level.
TEST(PermutationThresholds, EachLevelFromOneOverAlphaPermutations) {
  struct Case {
    const char* alpha;
    size_t least;
    int n;
    std::optional<double> expected;
  } cases[] = {
      {"0.10", 10, 9, std::nullopt}, {"0.10", 10, 10, 9.0},  {"0.05", 20, 19, std::nullopt}, {"0.05", 20, 20, 19.0},
      {"0.01", 100, 99, std::nullopt}, {"0.01", 100, 100, 99.0}, {"0.03", 34, 33, std::nullopt}, {"0.03", 34, 34, 33.0},
      {".025", 40, 40, 39.0},          {"0.2", 5, 5, 4.0},       {"0.001", 1000, 1000, 999.0},
  };
  for (const Case& c : cases) {
    const AlphaLevel alpha = *ParseAlphaLevel(c.alpha);
    EXPECT_EQ(alpha.LeastPermutations(), c.least) << c.alpha;
    const Thresholds t = PermutationThresholds(OneTo(c.n), {alpha});
    EXPECT_EQ(t.permutations, static_cast<size_t>(c.n));
    ASSERT_EQ(t.levels.size(), 1u);
    EXPECT_EQ(t.levels[0].lod, c.expected) << c.alpha << " with " << c.n << " maxima";
  }
  const Thresholds defaults = PermutationThresholds(OneTo(99));
  EXPECT_EQ(defaults.At(10), 90.0);
  EXPECT_EQ(defaults.At(5), 95.0);
  EXPECT_EQ(defaults.At(1), std::nullopt);
  EXPECT_EQ(defaults.Lowest(), 90.0);
  EXPECT_EQ(PermutationThresholds(OneTo(100)).At(1), 99.0);
  const Thresholds none = PermutationThresholds({});
  EXPECT_EQ(none.At(10), std::nullopt);
  EXPECT_EQ(none.Lowest(), std::nullopt);
}

TEST(AlphaLevel, ReadAndWrittenExactly) {
  struct Case {
    const char* text;
    const char* percent;
    const char* decimal;
  } cases[] = {
      {"0.10", "10", "0.10"}, {"0.1", "10", "0.1"},       {".05", "5", "0.05"},
      {"0.025", "2.5", "0.025"}, {"0.000001", "0.0001", "0.000001"}, {"0.999", "99.9", "0.999"},
  };
  for (const Case& c : cases) {
    const std::optional<AlphaLevel> alpha = ParseAlphaLevel(c.text);
    ASSERT_TRUE(alpha.has_value()) << c.text;
    EXPECT_EQ(alpha->Percent(), c.percent) << c.text;
    EXPECT_EQ(alpha->Decimal(), c.decimal) << c.text;
  }
  EXPECT_EQ(*ParseAlphaLevel("0.10"), *ParseAlphaLevel("0.1")) << "one level, however written";
  for (const char* bad : {"", "0", "1", "0.0", "1.5", "5%", "0.05x", "-0.05", "0.0000001", "0.", ".", "0,05", "5e-2"})
    EXPECT_EQ(ParseAlphaLevel(bad), std::nullopt) << bad;
}

TEST(PermutationPValue, CountsMaximaAtOrAboveThePeakPlusOneOverNPlusOne) {
  const std::vector<double> maxima = {0.86339, 0.90517, 0.84611, 1.85297, 1.53670};
  struct Case {
    double peak;
    double expected;
  } cases[] = {
      {7.57294, 1.0 / 6}, {1.85297, 2.0 / 6},  // a maximum equal to the peak counts
      {1.85296, 2.0 / 6}, {1.51767, 3.0 / 6}, {0.0, 6.0 / 6}, {0.90517, 4.0 / 6},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(*PermutationPValue(maxima, c.peak), c.expected) << c.peak;
  EXPECT_EQ(PermutationPValue({}, 3.0), std::nullopt);
}

// A peak above the threshold beats all but at most alpha * N maxima: p <= (alpha N + 1) / (N + 1).
TEST(PermutationPValue, APeakAboveTheThresholdHasAPValueOfAboutAlpha) {
  const std::vector<double> maxima = OneTo(1000);
  const double threshold = *PermutationQuantile(maxima, 5);
  EXPECT_EQ(*PermutationPValue(maxima, threshold + 0.5), 51.0 / 1001);
  EXPECT_EQ(*PermutationPValue(maxima, threshold), 52.0 / 1001);
}

}  // namespace
}  // namespace lodscan::report_tool
