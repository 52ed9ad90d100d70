// A fast log10 likelihood from the groups' trait statistics, with a bound on its distance
// from the exact value of the ordered sum over individuals. docs/fast-likelihood.md derives
// the bound step by step; the names here are the names there.
#include "model/fast_value.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <numbers>

#include "model/normal_density.h"

namespace lodscan {

// The bound counts the roundings of a 64-bit mantissa (x87 extended precision) on the exact
// side; on a platform whose long double is anything else it does not hold.
static_assert(std::numeric_limits<long double>::digits == 64, "the bound assumes a 64-bit long double mantissa");
static_assert(std::numeric_limits<double>::digits == 53 && std::numeric_limits<double>::is_iec559);

namespace {

constexpr double U = 0x1p-53;                   // unit roundoff of an 8-byte real
constexpr double V = 0x1p-64;                   // unit roundoff with a 64-bit mantissa
constexpr double W = U + V + U * V;             // one partial sum of the exact evaluation
constexpr double UNDERFLOW = 0x1p-1074;         // covers one result rounded below the normal range
constexpr double SMALLEST_TAU = 0x1p-900;       // below: no bound is given (see the page)
constexpr double LARGEST = 1e300;               // beyond this the exact sum may leave 8-byte reals
constexpr double E_ERROR = 17.0 * U * 1.01;     // |E - E_exact| per unit of the largest |CLASSMEAN(k)|
constexpr long double KAPPA = std::numbers::log10e_v<long double>;

struct SumOfSquares {
  double ssr;  // computed sum of squared residuals over all groups
  double err;  // bound on |ssr - SSR*|
};

// SSR_g = A + 2 d D + n d^2 with d = m - E, E the class-weighted mean made in 8-byte reals;
// E lies within E_ERROR x M of the exact evaluation's expected value, M the largest class
// mean in size (the weights of a row are not negative and sum to 1 within 2u).
// A group's rows fail the premise: no bound.
constexpr double NO_BOUND = std::numeric_limits<double>::infinity();

SumOfSquares GroupSums(const LikelihoodWork& work, double n) {
  double cm[NCLASS + 1];
  double largest = 0.0;
  for (int k = 1; k <= NCLASS; ++k) {
    cm[k] = work.CLASSMEAN[k];
    largest = std::fmax(largest, std::fabs(cm[k]));
  }
  const int32_t C = work.NCOVAR;
  const double* beta = work.COVCOEF;
  // B: a bound on sum |X(9 + k) z_ik| over the covariates, whatever the individual.
  double B = 0.0;
  for (int32_t k = 1; k <= C; ++k) B += std::fabs(beta[k]) * work.covLargest[k];
  B *= 1.01;
  // The expected values' error e: E_ERROR x M, and products and sums of e and of the exact
  // chain that fall below the normal range (at most 24 such results); with covariates, the
  // group's covariate term and its sum with the class means' (see the page).
  double eError = E_ERROR * largest + 32.0 * UNDERFLOW;
  if (C > 0) eError += 1.03 * U * (largest + (C + 1) * B) + (2.0 * C + 2.0) * UNDERFLOW;
  double ssr = 0.0, magnitude = 0.0, slope = 0.0, curve = 0.0, drift = 0.0;
  for (int32_t g = 0; g < work.NGROUPS; ++g) {
    const TraitGroup& group = work.groups[g];
    const double* w = group.row.w;
    // The weights of every row are not negative and sum to at most 1 + 2u, as the bound on
    // the expected values assumes (checked when the row was made).
    if (!group.row.bounded) return {0.0, NO_BOUND};
    double e = 0.0;
    for (int k = 1; k <= NCLASS; ++k) e += cm[k] * w[k];
    double zb = 0.0;
    if (C > 0) {
      const double* zbar = work.covMean.data() + static_cast<std::size_t>(g) * static_cast<std::size_t>(C);
      const double* zdrift = work.covDrift.data() + static_cast<std::size_t>(g) * static_cast<std::size_t>(C);
      double s = 0.0;
      for (int32_t k = 1; k <= C; ++k) {
        s += beta[k] * zbar[k - 1];
        zb += std::fabs(beta[k]) * zdrift[k - 1];
      }
      e = e + s;
    }
    const double d = group.mean - e;
    const double ad = std::fabs(d);
    const double t2 = 2.0 * d * group.D;
    const double t3 = group.n * d * d;
    ssr += group.A + t2 + t3;
    magnitude += group.A + 2.0 * ad * std::fabs(group.D) + t3;
    // |d - d*| = delta = e + u' |d| enters the group's bound through its terms in |d|.
    slope += ad * (group.errSlope + group.errSlopeShift * eError);
    curve += ad * ad * group.errCurve;
    // The term 2 d* (X(9 + k) sum of zeta_k) the sum leaves out, |d*| <= |d| (1 + u') + e.
    drift += (ad * (1.0 + 2.0 * U) + eError) * zb;
  }
  // The groups' n_g e^2 terms sum to n e^2 (every individual is in one group).
  double err = work.errBaseSum + eError * work.errShiftSum + n * eError * eError + slope + curve;
  if (C == 0) {
    err += (work.NGROUPS + 1) * 1.01 * U * magnitude;
    return {ssr, err};
  }
  // The covariates' part over all individuals: -2 sum_k X(9 + k) P(k) + sum_kl X(9 + k) X(9 + l) R(k, l).
  constexpr int32_t M = MAX_COVARIATE + 1;
  double cov = 0.0, covSize = 0.0, covErr = 0.0;
  for (int32_t k = 1; k <= C; ++k) {
    const double t = -2.0 * beta[k] * work.covP[k];
    cov += t;
    covSize += std::fabs(t);
    covErr += 2.0 * std::fabs(beta[k]) * work.covErrP[k];
    for (int32_t l = 1; l <= C; ++l) {
      const double r = beta[k] * beta[l] * work.covR[k * M + l];
      cov += r;
      covSize += std::fabs(r);
      covErr += std::fabs(beta[k] * beta[l]) * work.covErrR[k * M + l];
    }
  }
  const double terms = C + static_cast<double>(C) * C;
  ssr += cov;
  err += 2.02 * drift + covErr * 1.01 + (terms + 3.0) * 1.01 * U * covSize + 3.0 * terms * UNDERFLOW;
  err += (work.NGROUPS + 2) * 1.01 * U * (magnitude + covSize);
  // The exact chain's own covariate terms: each individual's expected value lies within eps
  // of E + sum_k X(9 + k) z_ik, which moves the exact sum of squares by at most
  // 2 eps sqrt(n SSR) + n eps^2.
  const double eps = 2.06 * C * U * (largest + B) + 2.0 * C * UNDERFLOW;
  err += 2.02 * eps * std::sqrt(n * std::fmax(ssr + err, 0.0)) + 1.01 * n * eps * eps;
  return {ssr, err};
}

// log10(C), C = 1 / sqrt(V x 6.283184051513672), made in 8-byte reals. C lies within 3.6u
// (relative) of the exact evaluation's C, so its log10 within 1.6u; the library's log10
// is within 2 units in the last place, taken here as 4, that is 8u relative; the exact
// side's extended-precision log10 is taken within 4 of its units, 8v relative.
double FastLog10C(double v) { return std::log10(1.0 / std::sqrt(v * TWO_PI_4BYTE)); }

// FastLog10C of v, kept for the last few variances.
double KeptLog10C(LikelihoodWork& work, double v) {
  for (int32_t j = 0; j < work.fastDensityCount; ++j) {
    if (std::memcmp(&work.fastDensityVariance[j], &v, sizeof v) == 0) return work.fastLog10C[j];
  }
  const int32_t j = work.fastDensityNext;
  work.fastDensityVariance[j] = v;
  work.fastLog10C[j] = FastLog10C(v);
  work.fastDensityNext = (j + 1) % LikelihoodWork::FAST_DENSITY_KEPT;
  if (work.fastDensityCount < LikelihoodWork::FAST_DENSITY_KEPT) ++work.fastDensityCount;
  return work.fastLog10C[j];
}

}  // namespace

FastLogLikelihood FastValue(LikelihoodWork& work, int32_t n, double v) {
  if (n <= 0) return {0.0, 0.0, false};
  const double kappa = static_cast<double>(KAPPA);
  const double tau = 2.0 * v;  // exact, as the exact evaluation's V x 2
  const double c = KeptLog10C(work, v);
  // |c - log10 C of the exact evaluation|: this side's roundings and log10, and the exact
  // side's log10 (8v of a value within 1 + |c| of |c|).
  const double cErr = 2.0 * U + 8.0 * U * std::fabs(c) + 8.01 * V * (std::fabs(c) + 1.0);
  const double ac = std::fabs(c) + cErr;
  const SumOfSquares s = GroupSums(work, n);
  const double q = s.ssr / tau * kappa;
  const double nn = n;
  const double value = -q + nn * c;

  // |value - L*|: the fast value's own roundings and the statistics' errors.
  const double scale = kappa / tau * (1.0 + 4.0 * U);  // kappa / tau of the exact path, bounded above
  const double scaledErr = scale * s.err;
  const double errFast = U * std::fabs(value) + 4.01 * U * std::fabs(q) + 2.01 * U * nn * ac + nn * cErr + scaledErr;
  // |exact - L*|: the residuals' and terms' roundings, then the partial sums'.
  const double qUp = (std::fabs(q) + scaledErr) * (1.0 + 6.0 * U);
  const double tUp = (1.0 + 2.0 * U + 9.0 * V) * qUp + nn * ac * (1.0 + V);
  const double errExact = (2.0 * U + 8.0 * V) * qUp + nn * V * ac + 1.001 * W * nn * tUp;
  // The absolute part: the exact side's partial sums and stored residuals, and the fast
  // value's last roundings, when they fall below the normal range.
  const double bound = (errFast + errExact) * (1.0 + 0x1p-20) + (nn + 16.0) * 0x1p-1000;

  const bool trusted = std::isfinite(value) && std::isfinite(bound) && tUp < LARGEST &&
                       std::fabs(value) < LARGEST && s.ssr >= 0.0 && tau >= SMALLEST_TAU && std::isfinite(tau);
  return {value, bound, trusted};
}

}  // namespace lodscan
