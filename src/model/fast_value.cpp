// A fast log10 likelihood from the groups' trait statistics, with a bound on its distance
// from the exact value of the ordered sum over individuals. docs/fast-likelihood.md derives
// the bound step by step; the names here are the names there.
#include "model/fast_value.h"

#include <cmath>
#include <numbers>

namespace lodscan {

namespace {

constexpr long double U = 0x1p-53L;   // unit roundoff of an 8-byte real
constexpr long double V = 0x1p-64L;   // unit roundoff with a 64-bit mantissa
constexpr long double W = U + V + U * V;  // one partial sum of the exact evaluation
constexpr long double TINY = 0x1p-900L;   // per individual: covers any result near underflow
constexpr long double LARGEST = 1e300L;   // beyond this the exact sum may leave 8-byte reals

struct SumOfSquares {
  long double ssr;  // computed sum of squared residuals over all groups
  long double err;  // bound on |ssr - SSR*|
};

// SSR_g = A + 2 d D + n d^2 with d = m - E, over the groups.
SumOfSquares GroupSums(const LikelihoodWork& work) {
  long double ssr = 0.0L, err = 0.0L, magnitude = 0.0L;
  for (int32_t g = 0; g < work.NGROUPS; ++g) {
    const TraitGroup& group = work.groups[g];
    const long double d = static_cast<long double>(group.mean) - group.E;
    const long double n = group.n;
    const long double ssrG = group.A + 2.0L * d * group.D + n * (d * d);
    const long double ad = std::fabs(d);
    ssr += ssrG;
    magnitude += std::fabs(ssrG);
    err += group.errA + 2.01L * ad * group.errD + 8.0L * V * (group.A + ad * std::fabs(group.D) + n * d * d);
  }
  err += (work.NGROUPS + 1) * 1.01L * V * magnitude;
  return {ssr, err};
}

}  // namespace

FastLogLikelihood FastValue(const LikelihoodWork& work, int32_t n) {
  if (n <= 0) return {0.0, 0.0, false};
  constexpr long double kappa = std::numbers::log10e_v<long double>;
  const long double tau = work.twoV, c = work.log10C, ac = std::fabs(c);
  const SumOfSquares s = GroupSums(work);
  const long double q = s.ssr / tau * kappa;
  const long double f = -q + static_cast<long double>(n) * c;
  const double value = static_cast<double>(f);
  const long double nn = n;

  // |value - L*|: the fast value's own roundings and the statistics' errors.
  const long double scaledErr = kappa / tau * (1.0L + 4.0L * V) * s.err;
  const long double errFast = U * std::fabs(f) + 3.01L * V * std::fabs(q) + 2.01L * V * nn * ac + scaledErr;
  // |exact - L*|: the residuals' and terms' roundings, then the partial sums'.
  const long double qUp = (std::fabs(q) + scaledErr) * (1.0L + 4.0L * V);
  const long double tUp = (1.0L + 2.0L * U + 9.0L * V) * qUp + nn * ac * (1.0L + V);
  const long double errExact = (2.0L * U + 8.0L * V) * qUp + nn * V * ac + 1.001L * W * nn * tUp;
  const long double bound = (errFast + errExact) * (1.0L + 0x1p-20L) + nn * TINY;

  const bool trusted = std::isfinite(f) && std::isfinite(bound) && tUp < LARGEST && std::fabs(f) < LARGEST &&
                       s.ssr >= 0.0L && tau > 0.0L;
  return {value, static_cast<double>(bound * (1.0L + 0x1p-20L)), trusted};
}

}  // namespace lodscan
