// Genotype-1 probability at a putative gene from the nearest informative flanking markers
// (Haldane map function, the population's recombination, equal prior probabilities of the
// two genotypes).
#include "model/qtl_probability.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/cross_type.h"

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
  const int32_t markersInTable = static_cast<int32_t>(in.POS.size()) - 1;
  if (g < 1 || g > in.NGROUP || g + 1 > static_cast<int32_t>(in.GRPEND.size())) return {1, 0};
  const int32_t first = in.GRPEND[g - 1] + 1;
  const int32_t last = in.GRPEND[g];
  const int32_t lastInTable = std::min({in.NMARK, markersInTable, in.GENO.cols() - 1});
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
  if (ind < 1 || ind >= in.GENO.rows()) return CODE_NONE;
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

// The fraction of the population recombinant between position p and marker m: Haldane's
// fraction of one meiosis for the distance on the map as given, made the inbred lines'
// fraction for recombinant inbred lines.
double FractionTo(const RunInputs& in, int32_t m, double p) {
  const double d = std::fabs(p - in.POS[m]) * MORGANS_PER_CM;
  return LinesFraction(in.cross, 0.5 * (1.0 - std::exp(-2.0 * d)));
}

// The fractions between one position and the markers of its group, each formed once:
// every individual of a fill uses the same few. They are kept in tables of the markers
// (the fit's, sized once for the run), of which the group's entries are cleared first.
class Fractions {
 public:
  Fractions(const RunInputs& in, double p, const GroupSpan& span, double* r, uint8_t* formed)
      : in_(in), p_(p), r_(r), formed_(formed) {
    if (span.first <= span.last) std::fill(formed_ + span.first, formed_ + span.last + 1, uint8_t{0});
  }
  double To(int32_t m) {
    if (formed_[m] == 0) {
      r_[m] = FractionTo(in_, m, p_);
      formed_[m] = 1;
    }
    return r_[m];
  }

 private:
  const RunInputs& in_;
  double p_;
  double* r_;
  uint8_t* formed_;
};

SideFactors FactorsOfSide(const RunInputs& in, int32_t ind, int32_t marker, Fractions& fractions) {
  if (marker == 0) return {1.0 - NO_MARKER_FRACTION, NO_MARKER_FRACTION};
  const int16_t code = CodeAt(in, ind, marker);
  if (code != CODE_GENOTYPE1 && code != CODE_GENOTYPE3) {
    return {1.0 - NO_MARKER_FRACTION, NO_MARKER_FRACTION};
  }
  const double r = fractions.To(marker);
  if (code == CODE_GENOTYPE1) return {1.0 - r, r};
  return {r, 1.0 - r};
}

// The probability of individual ind in interval k of the group.
double ProbabilityInInterval(const RunInputs& in, int32_t ind, const GroupSpan& span, int32_t k,
                             Fractions& fractions) {
  const int32_t left = NearestInformative(in, ind, k, span.first, -1);
  const int32_t right = k + 1 <= span.last ? NearestInformative(in, ind, k + 1, span.last, +1) : 0;
  const SideFactors l = FactorsOfSide(in, ind, left, fractions);
  const SideFactors r = FactorsOfSide(in, ind, right, fractions);

  // Each genotype's weight is the product over the sides; the value is genotype 1's share.
  const double w1 = l.toward1 * r.toward1;
  const double w3 = l.toward3 * r.toward3;
  const double total = w1 + w3;
  // Two markers at the position itself with opposite calls: both weights are 0 and the
  // calls cancel.
  if (total == 0.0) return 0.5;
  return w1 / total;
}

bool SameSlot(const GeneSlots& slots, int32_t s, int32_t t) {
  return slots.QGRP[s] == slots.QGRP[t] && std::memcmp(&slots.QPOS[s], &slots.QPOS[t], sizeof(double)) == 0;
}

}  // namespace

std::optional<double> QtlGenotypeProbability(const RunInputs& in, int32_t ind, int32_t g, double p) {
  const GroupSpan span = SpanOfGroup(in, g);
  const int32_t k = FindInterval(in, span, p);
  if (k == 0) return std::nullopt;
  std::vector<double> r(in.POS.size());
  std::vector<uint8_t> formed(in.POS.size());
  Fractions fractions(in, p, span, r.data(), formed.data());
  return ProbabilityInInterval(in, ind, span, k, fractions);
}

// Slot by slot: the interval and the fractions once per slot, and a slot at the same place
// as an earlier one takes its probabilities.
bool FillQtlProbabilities(const RunInputs& in, FitState& fit) {
  const int32_t n = std::min(IndividualsInTable(in), fit.PQ.cols() - 1);
  if (n <= 0) return true;
  for (int32_t s = 1; s <= NSLOT; ++s) {
    int32_t same = 0;
    for (int32_t t = 1; t < s && same == 0; ++t) {
      if (SameSlot(fit.slots, s, t)) same = t;
    }
    if (same != 0) {
      std::memcpy(&fit.PQ[s][1], &fit.PQ[same][1], sizeof(double) * static_cast<std::size_t>(n));
      continue;
    }
    const double p = fit.slots.QPOS[s];
    const GroupSpan span = SpanOfGroup(in, fit.slots.QGRP[s]);
    const int32_t k = FindInterval(in, span, p);
    if (k == 0 || span.last >= static_cast<int32_t>(fit.FRACTION.size())) return false;
    Fractions fractions(in, p, span, fit.FRACTION.data(), fit.FORMED.data());
    for (int32_t ind = 1; ind <= n; ++ind) fit.PQ[s][ind] = ProbabilityInInterval(in, ind, span, k, fractions);
  }
  return true;
}

}  // namespace lodscan
