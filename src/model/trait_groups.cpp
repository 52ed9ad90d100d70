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
// each y - m is rounded once (relative error at most V64), a square twice more, and a sum
// of k terms adds at most (k - 1) roundings of its partial sums; holding the sums as 8-byte
// reals rounds once more (relative error at most U53).
void FormStatistics(FitState& fit, int32_t n) {
  LikelihoodWork& work = fit.work;
  long double* sums = work.sums.data();
  long double* a = work.sumA.data();
  long double* d = work.sumD.data();
  std::fill_n(sums, work.NGROUPS, 0.0L);
  std::fill_n(a, work.NGROUPS, 0.0L);
  std::fill_n(d, work.NGROUPS, 0.0L);
  for (int32_t i = 1; i <= n; ++i) {
    TraitGroup& g = work.groups[work.GROUP[i]];
    sums[work.GROUP[i]] += fit.TRAIT[i];
    ++g.n;
  }
  for (int32_t g = 0; g < work.NGROUPS; ++g) {
    work.groups[g].mean = static_cast<double>(sums[g] / work.groups[g].n);
    sums[g] = 0.0L;  // now the sum of |y - m|
  }
  for (int32_t i = 1; i <= n; ++i) {
    TraitGroup& g = work.groups[work.GROUP[i]];
    const long double dy = static_cast<long double>(fit.TRAIT[i]) - g.mean;
    a[work.GROUP[i]] += dy * dy;
    d[work.GROUP[i]] += dy;
    sums[work.GROUP[i]] += std::fabs(dy);
  }
  work.errBaseSum = 0.0;
  work.errShiftSum = 0.0;
  for (int32_t g = 0; g < work.NGROUPS; ++g) {
    TraitGroup& group = work.groups[g];
    const long double k = group.n;
    group.A = static_cast<double>(a[g]);
    group.D = static_cast<double>(d[g]);
    // The last terms cover a sum held below the normal range of 8-byte reals.
    group.errA = static_cast<double>(((k + 4.0L) * V64 * a[g] + U53 * a[g]) * 1.01L + 0x1p-1074L);
    group.errD = static_cast<double>(((k + 2.0L) * V64 * sums[g] + U53 * std::fabs(d[g])) * 1.01L + 0x1p-1074L);
    FormBoundTerms(group);
    work.errBaseSum += group.errBase;
    work.errShiftSum += group.errShift;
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
  if (fit.LINKED == 0) {
    OneGroup(fit, n);
  } else {
    GroupByProbabilities(fit, n);
  }
  FormStatistics(fit, n);
  ForgetKept(fit.work);
}

void GroupIndividualsAt(const RunInputs& in, const uint16_t* group, const std::vector<double>& p, FitState& fit) {
  const int32_t n = IndividualsInTable(in);
  LikelihoodWork& work = fit.work;
  work.NGROUPS = static_cast<int32_t>(p.size());
  for (int32_t g = 0; g < work.NGROUPS; ++g) {
    work.groups[g] = TraitGroup{};
    const double pg = p[static_cast<std::size_t>(g)];
    work.groups[g].row = LinkedWeightRow(pg, pg, pg);
  }
  for (int32_t i = 1; i <= n; ++i) work.GROUP[i] = group[i];
  FormStatistics(fit, n);
  ForgetKept(work);
}

}  // namespace lodscan
