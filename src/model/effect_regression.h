// The least-squares effect of genotype 1 at a place: the trait on the genotype probabilities there, in closed form.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/limits.h"

namespace lodscan {

// Most columns a regression takes: the place's probability column, two fixed genes' and the
// covariates'.
inline constexpr int MAX_EFFECT_COLUMNS = 3 + MAX_COVARIATE;

struct EffectFit {
  int32_t individuals = 0;
  int32_t columns = 0;  // p: the intercept and the probability columns
  // The coefficient of the first probability column, which is the difference of the two
  // genotypes' means there (genotype 1 less the other), and its standard error
  // sqrt(sigma^2 [(X'X)^-1]), sigma^2 = RSS / (n - p). None when the columns cannot be
  // told apart (a column without spread, or one that others make up); no standard error
  // when n - p is 0 or less.
  std::optional<double> effect;
  std::optional<double> standardError;
};

// Least squares of y(1..n) on an intercept and the columns (1..n each; 1 to
// MAX_EFFECT_COLUMNS of them: the probability columns, then any covariates'), worked in extended precision about the means, so that a
// trait far from 0 or probabilities near 0 and 1 lose nothing to cancellation.
EffectFit FitEffect(const double* y, int32_t n, const std::vector<const double*>& columns);

}  // namespace lodscan
