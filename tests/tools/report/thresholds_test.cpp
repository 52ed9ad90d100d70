// Genome-wide thresholds (the quantile rule) and p-values on tables of permutation maxima.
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

TEST(GenomeWideThresholds, OnePercentOnlyFromOneHundredPermutations) {
  const Thresholds few = GenomeWideThresholds(OneTo(99));
  EXPECT_EQ(few.permutations, 99u);
  EXPECT_EQ(few.at10, 90.0);
  EXPECT_EQ(few.at5, 95.0);
  EXPECT_EQ(few.at1, std::nullopt);
  const Thresholds enough = GenomeWideThresholds(OneTo(100));
  EXPECT_EQ(enough.at1, 99.0);
  const Thresholds none = GenomeWideThresholds({});
  EXPECT_EQ(none.at10, std::nullopt);
  EXPECT_EQ(none.at5, std::nullopt);
}

TEST(GenomeWidePValue, CountsMaximaAtOrAboveThePeakPlusOneOverNPlusOne) {
  const std::vector<double> maxima = {0.86339, 0.90517, 0.84611, 1.85297, 1.53670};
  struct Case {
    double peak;
    double expected;
  } cases[] = {
      {7.57294, 1.0 / 6}, {1.85297, 2.0 / 6},  // a maximum equal to the peak counts
      {1.85296, 2.0 / 6}, {1.51767, 3.0 / 6}, {0.0, 6.0 / 6}, {0.90517, 4.0 / 6},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(*GenomeWidePValue(maxima, c.peak), c.expected) << c.peak;
  EXPECT_EQ(GenomeWidePValue({}, 3.0), std::nullopt);
}

// A peak above the threshold beats all but at most alpha * N maxima: p <= (alpha N + 1) / (N + 1).
TEST(GenomeWidePValue, APeakAboveTheThresholdHasAPValueOfAboutAlpha) {
  const std::vector<double> maxima = OneTo(1000);
  const double threshold = *PermutationQuantile(maxima, 5);
  EXPECT_EQ(*GenomeWidePValue(maxima, threshold + 0.5), 51.0 / 1001);
  EXPECT_EQ(*GenomeWidePValue(maxima, threshold), 52.0 / 1001);
}

}  // namespace
}  // namespace lodscan::report_tool
