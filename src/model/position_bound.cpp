// An upper bound on the log10 likelihood at one scan position from a lower bound on the
// least-squares residual sum of squares over the position's span (docs/position-bound.md
// derives it), and the plain path that forms that lower bound from the groups' sums.
#include "model/position_bound.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "model/normal_density.h"

namespace lodscan {

namespace {

constexpr long double V64 = 0x1p-64L;  // unit roundoff with a 64-bit mantissa
constexpr long double U53 = 0x1p-53L;  // unit roundoff of an 8-byte real
constexpr long double ETA = 0x1p-23L;  // expected values' distance from the columns, per unit of coefficients
constexpr long double SLACK = 0x1p-40L;
constexpr double NO_BOUND = std::numeric_limits<double>::infinity();
constexpr long double KAPPA = std::numbers::log10e_v<long double>;

// The largest value over the variance of -(1 - D) kappa SSR / (2V) + n (1 +- D) log10(C(V)),
// the exact evaluation's value with its roundings carried as the relative D (the larger
// sign of both), and the margin of this formula's own roundings. With a = 1 +- D and
// g = log10((1 - D) SSR K' / n), the value -(n/2) a (kappa + g - log10 a) is at most
// -(n/2) a (kappa + g) + (n/2) a kappa D for a = 1 + D (log10 a <= kappa D) and at most
// -(n/2) a (kappa + g) for a = 1 - D (log10 a < 0): one logarithm for both.
double LargestOverVariance(long double ssr, const BoundChain& t) {
  const long double nn = t.n;
  const long double D = t.D;
  const long double lg = std::log10(ssr * t.logScale);
  long double best = -std::numeric_limits<long double>::infinity();
  long double size = 0.0L;
  for (const long double s : {1.0L, -1.0L}) {
    const long double a = 1.0L + s * D;
    const long double widen = s > 0.0L ? (nn / 2.0L) * a * KAPPA * D : 0.0L;
    best = std::max(best, -(nn / 2.0L) * a * (KAPPA + lg) + widen);
    size = std::max(size, (nn / 2.0L) * a * (KAPPA + std::fabs(lg) + KAPPA * D));
  }
  const long double bound = best + SLACK * (std::fabs(best) + size) + nn * U53 + nn * 0x1p-900L;
  if (!std::isfinite(bound)) return NO_BOUND;
  // Rounded to an 8-byte real: the slack above is far larger than that rounding.
  return static_cast<double>(bound);
}

// --- The plain path: a position's least from its group sums formed afresh ---------------

// b = sum_g S_g x_g with the column values of ColumnValues.
void FormB(const PositionGroups& pos, const int* degrees, int k, const std::vector<long double>& S, long double* b) {
  for (std::size_t g = 0; g < pos.p.size(); ++g) {
    long double x[4];
    ColumnValues(pos.p[g], degrees, k, x);
    for (int j = 0; j < k; ++j) b[j] += S[g] * x[j];
  }
}

// An upper bound on the largest share of the trait's sum of squares that the columns can
// take, |P y|^2 = b^T M^-1 b with b = X^T y, from an approximate solution beta of M beta = b:
// b^T M^-1 b = q + r^T M^-1 r <= q + |r|^2 / mu with q = 2 beta.b - beta.M beta, r = b - M beta;
// the computed b lies within eb of the real one (eb per entry), which adds sqrt(k) eb /
// sqrt(mu) to the root.
long double ProjectionBound(const PositionGroups& pos, const long double* b, long double eb) {
  const int k = pos.k;
  long double z[4], beta[4];
  for (int i = 0; i < k; ++i) {
    long double s = b[i];
    for (int l = 0; l < i; ++l) s -= pos.L[i][l] * z[l];
    z[i] = s * pos.inverseDiagonal[i];
  }
  for (int i = k - 1; i >= 0; --i) {
    long double s = z[i];
    for (int l = i + 1; l < k; ++l) s -= pos.L[l][i] * beta[l];
    beta[i] = s * pos.inverseDiagonal[i];
  }
  const long double gammaK = (2 * k + 4) * V64 * 1.01L;
  long double q = 0.0L, eq = 0.0L, r2 = 0.0L;
  for (int i = 0; i < k; ++i) {
    long double mb = 0.0L, emb = 0.0L, amb = 0.0L;
    for (int l = 0; l < k; ++l) {
      mb += pos.M[i][l] * beta[l];
      amb += std::fabs(pos.M[i][l] * beta[l]);
      emb += pos.errM[i][l] * std::fabs(beta[l]);
    }
    emb += gammaK * amb;
    const long double r = b[i] - mb;
    const long double rUp = std::fabs(r) * (1.0L + 2.0L * V64) + emb;
    r2 += rUp * rUp;
    q += 2.0L * beta[i] * b[i] - beta[i] * mb;
    eq += std::fabs(beta[i]) * emb + gammaK * (2.0L * std::fabs(beta[i] * b[i]) + std::fabs(beta[i] * mb));
  }
  // Dividing by mu or sqrt(mu) through their computed inverses rounds twice (4 v at most):
  // far within SLACK.
  const long double quad = std::max(0.0L, q + eq + r2 * (1.0L + SLACK) * pos.inverseMu);
  const long double root = std::sqrt(quad) * (1.0L + 2.0L * V64) +
                           std::sqrt(static_cast<long double>(k)) * eb * pos.inverseRootMu * (1.0L + SLACK);
  return root * root * (1.0L + SLACK);
}

}  // namespace

BoundChain ChainOf(const BoundColumns& columns, int32_t n) {
  BoundChain t;
  t.n = n;
  t.D = (t.n + 8.0L) * 0x1p-51L;
  t.logScale = (1.0L - t.D) * static_cast<long double>(TWO_PI_4BYTE) / t.n;
  t.eta = std::sqrt(t.n) * (ETA * columns.coefficientBound + columns.covariateError) * (1.0L + SLACK);
  return t;
}

double BoundFromLeast(long double least, const BoundChain& chain) {
  if (!(least > 0.0L) || !(chain.n > 0.0L)) return NO_BOUND;
  const long double root = std::sqrt(least) * (1.0L - 2.0L * V64) - chain.eta;
  if (!(root > 0.0L)) return NO_BOUND;
  const long double ssr = root * root * (1.0L - 4.0L * V64);
  if (!(ssr > 0.0L) || !std::isfinite(ssr)) return NO_BOUND;
  return LargestOverVariance(ssr, chain);
}

long double LeastBelowValue(double value, const BoundChain& chain) {
  const long double none = std::numeric_limits<long double>::infinity();
  if (!std::isfinite(value) || !(chain.n > 0.0L)) return none;
  // Where -(n/2)(kappa + log10(ssr logScale)) = value, then back through the square root.
  const long double lg = -2.0L * static_cast<long double>(value) / chain.n - KAPPA;
  const long double ssr = std::pow(10.0L, lg) / chain.logScale;
  if (!(ssr > 0.0L) || !std::isfinite(ssr)) return none;
  const long double root = std::sqrt(ssr) + chain.eta;
  long double least = root * root;
  // The estimate leaves out the roundings' widening: raise it until the bound is below.
  for (long double step = 0x1p-30L; step < 1.0L; step *= 4.0L) {
    least *= 1.0L + step;
    if (BoundFromLeast(least, chain) < value) return least;
  }
  return none;
}

double PositionBound(const PositionGroups& pos, const BoundColumns& columns, const double* trait, int32_t n) {
  if (!(pos.mu > 0.0L) || n <= 0 || pos.group.size() != static_cast<std::size_t>(n) + 1) return NO_BOUND;
  int degrees[4];
  const int k = ColumnPowers(columns, degrees);
  // The groups' sums and the trait's sums of squares and sizes, with 64-bit mantissas: a
  // group's sum rounds at most n_g - 1 times, each by v of the sizes' sum.
  std::vector<long double> S(pos.p.size(), 0.0L);
  long double squares = 0.0L, sizes = 0.0L;
  for (int32_t i = 1; i <= n; ++i) {
    const long double y = trait[i];
    S[pos.group[static_cast<std::size_t>(i)]] += y;
    squares += y * y;
    sizes += std::fabs(y);
  }
  long double b[4] = {0.0L, 0.0L, 0.0L, 0.0L};
  FormB(pos, degrees, k, S, b);
  // Each b_j: the sums' errors (n v of the sizes' sum in all) and G products and sums with
  // 64-bit mantissas (every column value lies in [0, 1]).
  const long double eb = (static_cast<long double>(n) + 2.0L * static_cast<long double>(pos.p.size()) + 2.0L) * V64 *
                         1.01L * sizes;
  const long double lowSquares = squares * (1.0L - (static_cast<long double>(n) + 2.0L) * V64 * 1.01L);
  const long double least = lowSquares - ProjectionBound(pos, b, eb);
  return BoundFromLeast(least, ChainOf(columns, n));
}

}  // namespace lodscan
