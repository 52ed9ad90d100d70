// Genotype-1 probability at a putative gene from the nearest informative flanking markers
// (Haldane map function, equal prior probabilities of the two genotypes).
#include "model/qtl_probability.h"

#include <cmath>


namespace lodscan {

namespace {

constexpr double MORGANS_PER_CM = 0.009999999776482582;  // 0.01 as a 4-byte real, widened
constexpr double NO_MARKER_FRACTION = 0.5;
constexpr int16_t CODE_NONE = 0;
constexpr int16_t CODE_GENOTYPE1 = 1;
constexpr int16_t CODE_GENOTYPE3 = 3;

struct GroupSpan {
  int32_t first;
  int32_t last;  // first > last: no usable marker
};

GroupSpan SpanOfGroup(const RunInputs& in, int32_t g) {
  if (g < 1 || g > in.NGROUP || g > MAX_MARK) return {1, 0};
  const int32_t first = in.GRPEND[g - 1] + 1;
  const int32_t last = in.GRPEND[g];
  const int32_t lastInTable = in.NMARK < MAX_MARK ? in.NMARK : MAX_MARK;
  if (first < 1 || last > lastInTable) return {1, 0};
  return {first, last};
}

// The marker interval K holding p: the first K with POS(K) <= p <= POS(K+1), so a p at a
// marker that ends one interval and starts the next lies in the lower one. Past the
// intervals only the group's last marker itself is accepted (K = last): this is how the
// one marker of a single-marker group is located. A position beyond the last marker or
// before the first gives 0. Nothing outside the group is read.
int32_t FindInterval(const RunInputs& in, const GroupSpan& span, double p) {
  for (int32_t k = span.first; k < span.last; ++k) {
    if (in.POS[k] <= p && p <= in.POS[k + 1]) return k;
  }
  if (span.first <= span.last && p == in.POS[span.last]) return span.last;
  return 0;
}

int16_t CodeAt(const RunInputs& in, int32_t ind, int32_t m) {
  if (ind < 1 || ind > MAX_IND) return CODE_NONE;
  return in.GENO[ind][m];
}

// Nearest informative marker from `from` toward `stop` (inclusive) in direction `dir`;
// 0 when there is none.
int32_t NearestInformative(const RunInputs& in, int32_t ind, int32_t from, int32_t stop, int32_t dir) {
  for (int32_t m = from; dir < 0 ? m >= stop : m <= stop; m += dir) {
    if (CodeAt(in, ind, m) != CODE_NONE) return m;
  }
  return 0;
}

// One side's factors: the weight that side gives genotype 1 and genotype 3. A side without
// a marker, or whose marker carries a code other than 1 and 3, tells nothing: 0.5 each.
// Distances are taken as their size, so a map out of order still gives fractions in [0, 0.5].
struct SideFactors {
  double toward1;
  double toward3;
};

SideFactors FactorsOfSide(const RunInputs& in, int32_t ind, int32_t marker, double p) {
  if (marker == 0) return {1.0 - NO_MARKER_FRACTION, NO_MARKER_FRACTION};
  const int16_t code = CodeAt(in, ind, marker);
  if (code != CODE_GENOTYPE1 && code != CODE_GENOTYPE3) {
    return {1.0 - NO_MARKER_FRACTION, NO_MARKER_FRACTION};
  }
  const double d = std::fabs(p - in.POS[marker]) * MORGANS_PER_CM;
  const double r = 0.5 * (1.0 - std::exp(-2.0 * d));
  if (code == CODE_GENOTYPE1) return {1.0 - r, r};
  return {r, 1.0 - r};
}

}  // namespace

std::optional<double> QtlGenotypeProbability(const RunInputs& in, int32_t ind, int32_t g, double p) {
  const GroupSpan span = SpanOfGroup(in, g);
  const int32_t k = FindInterval(in, span, p);
  if (k == 0) return std::nullopt;

  const int32_t left = NearestInformative(in, ind, k, span.first, -1);
  const int32_t right = k + 1 <= span.last ? NearestInformative(in, ind, k + 1, span.last, +1) : 0;
  const SideFactors l = FactorsOfSide(in, ind, left, p);
  const SideFactors r = FactorsOfSide(in, ind, right, p);

  // Each genotype's weight is the product over the sides; the value is genotype 1's share.
  const double w1 = l.toward1 * r.toward1;
  const double w3 = l.toward3 * r.toward3;
  const double total = w1 + w3;
  // Two markers at the position itself with opposite calls: both weights are 0 and the
  // calls cancel.
  if (total == 0.0) return 0.5;
  return w1 / total;
}

bool FillQtlProbabilities(const RunInputs& in, FitState& fit) {
  const int32_t n = IndividualsInTable(in);
  for (int32_t ind = 1; ind <= n; ++ind) {
    for (int32_t s = 1; s <= NSLOT; ++s) {
      const std::optional<double> p = QtlGenotypeProbability(in, ind, fit.slots.QGRP[s], fit.slots.QPOS[s]);
      if (!p) return false;
      fit.PQ[s][ind] = *p;
    }
  }
  return true;
}

}  // namespace lodscan
