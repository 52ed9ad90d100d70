// The least-squares effect of genotype 1 and its standard error, against values worked out by hand.
#include "model/effect_regression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace lodscan {
namespace {

// A column indexed from 1, as the run's tables are.
std::vector<double> Column(std::vector<double> values) {
  values.insert(values.begin(), 0.0);
  return values;
}

std::vector<double> Shifted(std::vector<double> values, double by) {
  for (double& v : values) v += by;
  return values;
}

struct Case {
  const char* what;
  std::vector<double> y;
  std::vector<std::vector<double>> columns;
  std::optional<double> effect;
  std::optional<double> se;
};

TEST(EffectRegression, ClosedFormCases) {
  // Typed individuals (probabilities 0 and 1): the difference of the genotypes' means,
  // 12 - 22, with the pooled two-sample error sqrt(22 / 5 (1/3 + 1/4)).
  const std::vector<double> y = {10, 12, 14, 20, 21, 22, 25};
  const std::vector<double> p = {1, 1, 1, 0, 0, 0, 0};
  const double pooled = std::sqrt(22.0 / 5.0 * (1.0 / 3.0 + 1.0 / 4.0));
  // Two balanced columns and residuals of +-1/2 in each cell: the first column's effect is
  // 3 whatever the second's, with sigma^2 = 2 / 5 and a centred sum of squares of 2.
  const std::vector<double> p1 = {1, 1, 1, 1, 0, 0, 0, 0};
  const std::vector<double> p2 = {1, 1, 0, 0, 1, 1, 0, 0};
  std::vector<double> y2;
  for (std::size_t i = 0; i < p1.size(); ++i) y2.push_back(1 + 3 * p1[i] - 2 * p2[i] + (i % 2 == 0 ? 0.5 : -0.5));
  const Case cases[] = {
      {"typed individuals", y, {p}, -10.0, pooled},
      {"a trait far from 0 loses nothing", Shifted(y, 1e9), {p}, -10.0, pooled},
      {"an exact line through probabilities", {3.2, 4.0, 3.0, 4.5, 3.9}, {{0.1, 0.5, 0.0, 0.75, 0.45}}, 2.0, 0.0},
      {"a second column", y2, {p1, p2}, 3.0, std::sqrt(0.2)},
      {"a second column first", y2, {p2, p1}, -2.0, std::sqrt(0.2)},
      {"a column without spread", y, {{0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}}, std::nullopt, std::nullopt},
      {"a column that another makes up", y, {p, p}, std::nullopt, std::nullopt},
      {"as many columns as individuals", {4.0, 1.0}, {{1, 0}}, 3.0, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::vector<double> trait = Column(c.y);
    std::vector<std::vector<double>> columns;
    for (const auto& values : c.columns) columns.push_back(Column(values));
    std::vector<const double*> pointers;
    for (const auto& column : columns) pointers.push_back(column.data());
    const EffectFit fit = FitEffect(trait.data(), static_cast<int32_t>(c.y.size()), pointers);
    EXPECT_EQ(fit.individuals, static_cast<int32_t>(c.y.size())) << c.what;
    EXPECT_EQ(fit.columns, static_cast<int32_t>(c.columns.size()) + 1) << c.what;
    ASSERT_EQ(fit.effect.has_value(), c.effect.has_value()) << c.what;
    if (c.effect) {
      EXPECT_NEAR(*fit.effect, *c.effect, 1e-12 * (1.0 + std::fabs(*c.effect))) << c.what;
    }
    ASSERT_EQ(fit.standardError.has_value(), c.se.has_value()) << c.what;
    if (c.se) {
      EXPECT_NEAR(*fit.standardError, *c.se, 1e-12) << c.what;
    }
  }
}

}  // namespace
}  // namespace lodscan
