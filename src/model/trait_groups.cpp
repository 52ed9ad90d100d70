// Groups of individuals with the same class-weight row, and their trait statistics.
#include "model/trait_groups.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "model/class_weights.h"

namespace lodscan {

namespace {

constexpr long double V64 = 0x1p-64L;  // unit roundoff with a 64-bit mantissa
constexpr long double U53 = 0x1p-53L;  // unit roundoff of an 8-byte real

struct Key {
  uint64_t bits[NSLOT];
};

Key KeyOf(const FitState& fit, int32_t ind) {
  Key key{};
  for (int s = 0; s < NSLOT; ++s) std::memcpy(&key.bits[s], &fit.PQ[s + 1][ind], sizeof(double));
  return key;
}

uint32_t HashOf(const Key& key, uint32_t mask) {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (uint64_t b : key.bits) h = (h ^ b) * 0xBF58476D1CE4E5B9ull;
  return static_cast<uint32_t>(h >> 32) & mask;
}

// Groups by the bits of the three probabilities, with an open-addressed table of first
// members; the weight row of a group comes from its first member.
void GroupByProbabilities(FitState& fit, int32_t n) {
  LikelihoodWork& work = fit.work;
  int32_t* first = work.firstMember.data();
  const uint32_t mask = static_cast<uint32_t>(work.firstMember.size() - 1);
  std::fill(work.firstMember.begin(), work.firstMember.end(), 0);
  work.NGROUPS = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const Key key = KeyOf(fit, i);
    uint32_t slot = HashOf(key, mask);
    for (;; slot = (slot + 1) & mask) {
      const int32_t m = first[slot];
      if (m == 0) {
        first[slot] = i;
        const int32_t g = work.NGROUPS++;
        work.groups[g] = TraitGroup{};
        work.groups[g].row = LinkedWeightRow(fit.PQ[1][i], fit.PQ[2][i], fit.PQ[3][i]);
        work.GROUP[i] = g;
        break;
      }
      const Key other = KeyOf(fit, m);
      if (std::memcmp(&other, &key, sizeof key) == 0) {
        work.GROUP[i] = work.GROUP[m];
        break;
      }
    }
  }
}

void OneGroup(FitState& fit, int32_t n) {
  LikelihoodWork& work = fit.work;
  work.NGROUPS = n > 0 ? 1 : 0;
  work.groups[0] = TraitGroup{};
  work.groups[0].row = NotLinkedWeightRow();
  for (int32_t i = 1; i <= n; ++i) work.GROUP[i] = 0;
}

// The fast value's bound on a group's sum of squares (docs/fast-likelihood.md, "One group"),
//   errA + 2a errD + 2(|D| + errD) delta + 2u a |D| + n (2a delta + delta^2) + 2.01u n a^2
//   + 2.01u (A + 2a|D| + n a^2) + 8 x 2^-1074,  delta = e + u' a,  u' = u (1 + u),
// gathered in powers of a = |d| and of the expected values' error e; every coefficient is
// not negative, so the gathered sum rounds as the terms did.
void FormBoundTerms(TraitGroup& group) {
  constexpr double U = 0x1p-53;
  constexpr double UP = U * (1.0 + U);
  constexpr double UNDERFLOW = 0x1p-1074;
  const double n = group.n;
  const double aD = std::fabs(group.D);
  group.errBase = group.errA + 2.01 * U * group.A + 8.0 * UNDERFLOW;
  group.errShift = 2.0 * (aD + group.errD);
  group.errSlope = 2.0 * group.errD + 2.0 * (aD + group.errD) * UP + 6.02 * U * aD;
  group.errSlopeShift = 2.0 * n * (1.0 + UP);
  group.errCurve = n * (2.0 * UP + UP * UP + 4.02 * U);
}

// The mean as an 8-byte real, then A and D about it with bounds on their rounding errors:
// each y - m is rounded once (relative error at most V64), a square twice more, and the sum
// of a group's k terms adds at most k + 1 roundings on any term's way; holding the sums as
// 8-byte reals rounds once more (relative error at most U53). The sums are formed in four
// interleaved tables when the groups are few enough for them (individual i adds to table
// i mod 4, so that consecutive individuals of one group do not wait on each other: k - 1
// roundings within a table, 2 when the tables are added), else in one.
void FormStatistics(FitState& fit, int32_t n) {
  LikelihoodWork& work = fit.work;
  const std::size_t G = static_cast<std::size_t>(std::max(work.NGROUPS, 0));
  const std::size_t tables = 4 * G <= work.sums.size() ? 4 : 1;
  const std::size_t mask = tables - 1;
  long double* sums = work.sums.data();  // the tables of G: the sums, later of |y - m|
  long double* a = work.sumA.data();
  long double* d = work.sumD.data();
  int32_t* count = work.counts.data();
  std::fill_n(sums, tables * G, 0.0L);
  std::fill_n(a, tables * G, 0.0L);
  std::fill_n(d, tables * G, 0.0L);
  std::fill_n(count, tables * G, 0);
  const int32_t* group = work.GROUP.data();
  const double* y = fit.TRAIT;
  for (int32_t i = 1; i <= n; ++i) {
    const std::size_t at = (static_cast<std::size_t>(i) & mask) * G + static_cast<std::size_t>(group[i]);
    sums[at] += y[i];
    ++count[at];
  }
  // The tables added: ((t0 + t1) + (t2 + t3)), or the one table.
  const auto added = [&](const auto* t, std::size_t g) {
    return tables == 1 ? t[g] : (t[g] + t[G + g]) + (t[2 * G + g] + t[3 * G + g]);
  };
  for (std::size_t g = 0; g < G; ++g) {
    TraitGroup& tg = work.groups[g];
    tg.n = added(count, g);
    tg.mean = static_cast<double>(added(sums, g) / tg.n);
  }
  std::fill_n(sums, tables * G, 0.0L);
  for (int32_t i = 1; i <= n; ++i) {
    const std::size_t g = static_cast<std::size_t>(group[i]);
    const std::size_t at = (static_cast<std::size_t>(i) & mask) * G + g;
    const long double dy = static_cast<long double>(y[i]) - work.groups[g].mean;
    a[at] += dy * dy;
    d[at] += dy;
    sums[at] += std::fabs(dy);
  }
  work.errBaseSum = 0.0;
  work.errShiftSum = 0.0;
  for (std::size_t g = 0; g < G; ++g) {
    TraitGroup& tg = work.groups[g];
    const long double k = tg.n;
    const long double A = added(a, g);
    const long double D = added(d, g);
    const long double size = added(sums, g);
    tg.A = static_cast<double>(A);
    tg.D = static_cast<double>(D);
    // The last terms cover a sum held below the normal range of 8-byte reals.
    tg.errA = static_cast<double>(((k + 4.0L) * V64 * A + U53 * A) * 1.01L + 0x1p-1074L);
    tg.errD = static_cast<double>(((k + 2.0L) * V64 * size + U53 * std::fabs(D)) * 1.01L + 0x1p-1074L);
    FormBoundTerms(tg);
    work.errBaseSum += tg.errBase;
    work.errShiftSum += tg.errShift;
  }
}

// The covariates' statistics (docs/fast-likelihood.md, "Covariates"): per group the mean of
// each covariate, held as an 8-byte real, and a bound on |sum of zeta| (zeta = z - zbar, each
// rounded once with a 64-bit mantissa, summed with at most k + 1 roundings on a term's way,
// held as an 8-byte real); over all individuals P(k) and R(k, l) with bounds on their errors
// (each w and zeta rounded once, their product once more, a sum of n terms at most n + 1
// times on a term's way, then held as an 8-byte real), and the largest |z_k|.
void FormCovariateStatistics(FitState& fit, int32_t n) {
  LikelihoodWork& work = fit.work;
  const int32_t C = work.NCOVAR;
  const std::size_t G = static_cast<std::size_t>(std::max(work.NGROUPS, 0));
  const std::size_t stride = static_cast<std::size_t>(n) + 1;
  const std::size_t cells = G * static_cast<std::size_t>(C);
  if (work.covMean.size() < cells) {
    work.covMean.resize(cells);
    work.covDrift.resize(cells);
  }
  const int32_t* group = work.GROUP.data();
  const double* y = fit.TRAIT;
  const double* z = fit.TRAIT + stride;
  long double* sums = work.sums.data();
  long double* drift = work.sumD.data();
  long double* spread = work.sumA.data();
  const auto cell = [C](std::size_t g, int32_t k) {
    return g * static_cast<std::size_t>(C) + static_cast<std::size_t>(k - 1);
  };
  for (int32_t k = 1; k <= C; ++k) {
    const double* zk = z + static_cast<std::size_t>(k - 1) * stride;
    std::fill_n(sums, G, 0.0L);
    double largest = 0.0;
    for (int32_t i = 1; i <= n; ++i) {
      sums[group[i]] += zk[i];
      largest = std::max(largest, std::fabs(zk[i]));
    }
    work.covLargest[k] = largest;
    for (std::size_t g = 0; g < G; ++g) {
      work.covMean[cell(g, k)] = static_cast<double>(sums[g] / work.groups[g].n);
    }
    std::fill_n(drift, G, 0.0L);
    std::fill_n(spread, G, 0.0L);
    for (int32_t i = 1; i <= n; ++i) {
      const std::size_t g = static_cast<std::size_t>(group[i]);
      const long double zeta = static_cast<long double>(zk[i]) - work.covMean[cell(g, k)];
      drift[g] += zeta;
      spread[g] += std::fabs(zeta);
    }
    for (std::size_t g = 0; g < G; ++g) {
      const long double D = drift[g];
      const long double err =
          ((work.groups[g].n + 2.0L) * V64 * spread[g] + U53 * std::fabs(D)) * 1.01L + 0x1p-1074L;
      work.covDrift[cell(g, k)] = static_cast<double>((std::fabs(D) + err) * (1.0L + 4.0L * U53));
    }
  }
  // P and R over all individuals, in extended precision, with the sums of the terms' sizes.
  constexpr int32_t M = MAX_COVARIATE + 1;
  long double P[M]{}, Pabs[M]{}, R[M * M]{}, Rabs[M * M]{};
  long double zeta[M];
  for (int32_t i = 1; i <= n; ++i) {
    const std::size_t g = static_cast<std::size_t>(group[i]);
    const long double w = static_cast<long double>(y[i]) - work.groups[g].mean;
    for (int32_t k = 1; k <= C; ++k) {
      zeta[k] = static_cast<long double>(z[static_cast<std::size_t>(k - 1) * stride + static_cast<std::size_t>(i)]) -
                work.covMean[cell(g, k)];
      P[k] += w * zeta[k];
      Pabs[k] += std::fabs(w * zeta[k]);
      for (int32_t l = 1; l <= k; ++l) {
        R[k * M + l] += zeta[k] * zeta[l];
        Rabs[k * M + l] += std::fabs(zeta[k] * zeta[l]);
      }
    }
  }
  const long double terms = n;
  for (int32_t k = 1; k <= C; ++k) {
    work.covP[k] = static_cast<double>(P[k]);
    work.covErrP[k] =
        static_cast<double>(((terms + 4.0L) * V64 * Pabs[k] + U53 * std::fabs(P[k])) * 1.01L + 0x1p-1074L);
    for (int32_t l = 1; l <= k; ++l) {
      const long double r = R[k * M + l];
      const double err = static_cast<double>(((terms + 4.0L) * V64 * Rabs[k * M + l] + U53 * std::fabs(r)) * 1.01L +
                                             0x1p-1074L);
      work.covR[k * M + l] = work.covR[l * M + k] = static_cast<double>(r);
      work.covErrR[k * M + l] = work.covErrR[l * M + k] = err;
    }
  }
}

// The residuals and exact values kept belong to the groups before.
void ForgetKept(LikelihoodWork& work) {
  work.residualsKept = false;
  work.exactKeptCount = 0;
  work.exactKeptNext = 0;
}

}  // namespace

void GroupIndividuals(const RunInputs& in, FitState& fit) {
  const int32_t n = IndividualsInTable(in);
  fit.work.NCOVAR = in.NCOVAR;
  if (fit.LINKED == 0) {
    OneGroup(fit, n);
  } else {
    GroupByProbabilities(fit, n);
  }
  FormStatistics(fit, n);
  if (fit.work.NCOVAR > 0) FormCovariateStatistics(fit, n);
  ForgetKept(fit.work);
}

void GroupIndividualsAt(const RunInputs& in, const uint16_t* group, const std::vector<double>& p, FitState& fit) {
  const int32_t n = IndividualsInTable(in);
  LikelihoodWork& work = fit.work;
  work.NCOVAR = in.NCOVAR;
  work.NGROUPS = static_cast<int32_t>(p.size());
  for (int32_t g = 0; g < work.NGROUPS; ++g) {
    work.groups[g] = TraitGroup{};
    const double pg = p[static_cast<std::size_t>(g)];
    work.groups[g].row = LinkedWeightRow(pg, pg, pg);
  }
  for (int32_t i = 1; i <= n; ++i) work.GROUP[i] = group[i];
  FormStatistics(fit, n);
  if (work.NCOVAR > 0) FormCovariateStatistics(fit, n);
  ForgetKept(work);
}

}  // namespace lodscan
