// The least-squares effect of genotype 1 at a place: the trait on the genotype probabilities there, in closed form.
#include "model/effect_regression.h"

#include <cmath>

namespace lodscan {

namespace {

// A pivot of the Cholesky factor this small against its column's own spread means that
// the column is (to rounding) a combination of the ones before it.
constexpr long double COLLINEAR = 1e-12L;

using Square = long double[MAX_EFFECT_COLUMNS][MAX_EFFECT_COLUMNS];

struct Centred {
  long double ymean = 0.0L;
  long double xmean[MAX_EFFECT_COLUMNS]{};
  Square S{};                                // sums of products of the centred columns
  long double Sy[MAX_EFFECT_COLUMNS]{};      // of each centred column with the centred trait
};

Centred CentredSums(const double* y, int32_t n, const std::vector<const double*>& x) {
  Centred c;
  const auto k = static_cast<int>(x.size());
  for (int32_t i = 1; i <= n; ++i) {
    c.ymean += y[i];
    for (int j = 0; j < k; ++j) c.xmean[j] += x[static_cast<std::size_t>(j)][i];
  }
  c.ymean /= n;
  for (int j = 0; j < k; ++j) c.xmean[j] /= n;
  for (int32_t i = 1; i <= n; ++i) {
    long double d[MAX_EFFECT_COLUMNS];
    for (int j = 0; j < k; ++j) d[j] = x[static_cast<std::size_t>(j)][i] - c.xmean[j];
    const long double dy = y[i] - c.ymean;
    for (int j = 0; j < k; ++j) {
      c.Sy[j] += d[j] * dy;
      for (int l = 0; l <= j; ++l) c.S[j][l] += d[j] * d[l];
    }
  }
  return c;
}

// S = L L' (lower triangle of S used); false when a pivot shows the columns dependent.
bool Cholesky(const Square& S, int k, Square& L) {
  for (int j = 0; j < k; ++j) {
    long double pivot = S[j][j];
    for (int l = 0; l < j; ++l) pivot -= L[j][l] * L[j][l];
    if (!(S[j][j] > 0.0L) || !(pivot > COLLINEAR * S[j][j])) return false;
    L[j][j] = std::sqrt(pivot);
    for (int i = j + 1; i < k; ++i) {
      long double v = S[i][j];
      for (int l = 0; l < j; ++l) v -= L[i][l] * L[j][l];
      L[i][j] = v / L[j][j];
    }
  }
  return true;
}

// Solves L L' b = v.
void Solve(const Square& L, int k, const long double* v, long double* b) {
  long double z[MAX_EFFECT_COLUMNS];
  for (int j = 0; j < k; ++j) {
    long double s = v[j];
    for (int l = 0; l < j; ++l) s -= L[j][l] * z[l];
    z[j] = s / L[j][j];
  }
  for (int j = k - 1; j >= 0; --j) {
    long double s = z[j];
    for (int l = j + 1; l < k; ++l) s -= L[l][j] * b[l];
    b[j] = s / L[j][j];
  }
}

}  // namespace

EffectFit FitEffect(const double* y, int32_t n, const std::vector<const double*>& columns) {
  EffectFit fit;
  const auto k = static_cast<int>(columns.size());
  fit.individuals = n;
  fit.columns = k + 1;
  if (n <= 0 || k < 1 || k > MAX_EFFECT_COLUMNS) return fit;
  const Centred c = CentredSums(y, n, columns);
  Square L{};
  if (!Cholesky(c.S, k, L)) return fit;
  long double b[MAX_EFFECT_COLUMNS]{};
  Solve(L, k, c.Sy, b);
  fit.effect = static_cast<double>(b[0]);
  const int32_t df = n - fit.columns;
  if (df <= 0) return fit;
  long double rss = 0.0L;
  for (int32_t i = 1; i <= n; ++i) {
    long double e = y[i] - c.ymean;
    for (int j = 0; j < k; ++j) e -= b[j] * (columns[static_cast<std::size_t>(j)][i] - c.xmean[j]);
    rss += e * e;
  }
  // [(X'X)^-1] of the first column is that of the centred sums: the first entry of S^-1 e1.
  const long double unit[MAX_EFFECT_COLUMNS] = {1.0L};
  long double inverse[MAX_EFFECT_COLUMNS]{};
  Solve(L, k, unit, inverse);
  fit.standardError = static_cast<double>(std::sqrt(rss / df * inverse[0]));
  return fit;
}

}  // namespace lodscan
