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

// One side's factors from its marker (0: none) and that marker's code.
SideFactors FactorsOfSide(int32_t marker, int16_t code, Fractions& fractions) {
  if (marker == 0) return {1.0 - NO_MARKER_FRACTION, NO_MARKER_FRACTION};
  if (code != CODE_GENOTYPE1 && code != CODE_GENOTYPE3) {
    return {1.0 - NO_MARKER_FRACTION, NO_MARKER_FRACTION};
  }
  const double r = fractions.To(marker);
  if (code == CODE_GENOTYPE1) return {1.0 - r, r};
  return {r, 1.0 - r};
}

// The probability from the nearest informative marker on each side (0: none) and their codes.
double ProbabilityFromFlanks(int32_t left, int16_t leftCode, int32_t right, int16_t rightCode, Fractions& fractions) {
  const SideFactors l = FactorsOfSide(left, leftCode, fractions);
  const SideFactors r = FactorsOfSide(right, rightCode, fractions);

  // Each genotype's weight is the product over the sides; the value is genotype 1's share.
  const double w1 = l.toward1 * r.toward1;
  const double w3 = l.toward3 * r.toward3;
  const double total = w1 + w3;
  // Two markers at the position itself with opposite calls: both weights are 0 and the
  // calls cancel.
  if (total == 0.0) return 0.5;
  return w1 / total;
}

// The probability of individual ind in interval k of the group.
double ProbabilityInInterval(const RunInputs& in, int32_t ind, const GroupSpan& span, int32_t k,
                             Fractions& fractions) {
  const int32_t left = NearestInformative(in, ind, k, span.first, -1);
  const int32_t right = k + 1 <= span.last ? NearestInformative(in, ind, k + 1, span.last, +1) : 0;
  return ProbabilityFromFlanks(left, left != 0 ? CodeAt(in, ind, left) : CODE_NONE, right,
                               right != 0 ? CodeAt(in, ind, right) : CODE_NONE, fractions);
}

// A class's flanking markers and codes packed into one key (markers below 2^16, any codes).
uint64_t KeyOf(const ScanGrouping::Flanks& f) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(f.left)) << 48) ^
         (static_cast<uint64_t>(static_cast<uint16_t>(f.leftCode)) << 32) ^
         (static_cast<uint64_t>(static_cast<uint32_t>(f.right) & 0xFFFFu) << 16) ^
         static_cast<uint64_t>(static_cast<uint16_t>(f.rightCode));
}

// The class of flanks f, added when new: an open-addressed table of the classes' keys.
int32_t ClassOf(const ScanGrouping::Flanks& f, ScanGrouping& grouping) {
  const uint64_t key = KeyOf(f);
  for (;;) {
    const std::size_t mask = grouping.keys.size() - 1;
    std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    while (grouping.ids[slot] >= 0 && grouping.keys[slot] != key) slot = (slot + 1) & mask;
    if (grouping.ids[slot] >= 0) return grouping.ids[slot];
    if (4 * (grouping.flanks.size() + 1) <= grouping.keys.size()) {
      grouping.keys[slot] = key;
      grouping.ids[slot] = static_cast<int32_t>(grouping.flanks.size());
      grouping.flanks.push_back(f);
      return grouping.ids[slot];
    }
    // Full enough: a table twice the size, every class placed again.
    grouping.keys.assign(2 * grouping.keys.size(), 0);
    grouping.ids.assign(grouping.keys.size(), -1);
    for (std::size_t c = 0; c < grouping.flanks.size(); ++c) {
      const uint64_t k = KeyOf(grouping.flanks[c]);
      std::size_t t = static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ull) >> 32) & (grouping.keys.size() - 1);
      while (grouping.ids[t] >= 0) t = (t + 1) & (grouping.keys.size() - 1);
      grouping.keys[t] = k;
      grouping.ids[t] = static_cast<int32_t>(c);
    }
  }
}

// Classes of individuals by their flanking markers in interval k of a group, numbered in the
// order of their first members: most individuals carry a call of 1 or 3 at both of the
// interval's markers (four classes, found without a search); the others by their nearest
// informative markers.
void ClassifyInterval(const RunInputs& in, int32_t n, const GroupSpan& span, int32_t k, ScanGrouping& grouping) {
  grouping.cls.assign(static_cast<std::size_t>(n) + 1, 0);
  grouping.flanks.clear();
  grouping.classSize.clear();
  if (grouping.keys.size() < 64) grouping.keys.assign(64, 0);
  grouping.ids.assign(grouping.keys.size(), -1);
  int32_t both[4] = {-1, -1, -1, -1};
  // The four classes' sizes in one register, 16 bits each (n < 65536).
  uint64_t bothSizes = 0;
  const bool right = k + 1 <= span.last;
  uint16_t* cls = grouping.cls.data();
  // Every individual 1..n has a row of GENO (n counts the table's rows), and k, k + 1 lie in
  // the group's span, within the table.
  for (int32_t i = 1; i <= n; ++i) {
    const int16_t* codes = in.GENO[i];
    const int16_t codeLeft = codes[k];
    const int16_t codeRight = right ? codes[k + 1] : CODE_NONE;
    ScanGrouping::Flanks f{k, codeLeft, k + 1, codeRight};
    const bool leftCall = codeLeft == CODE_GENOTYPE1 || codeLeft == CODE_GENOTYPE3;
    const bool rightCall = codeRight == CODE_GENOTYPE1 || codeRight == CODE_GENOTYPE3;
    if (leftCall && rightCall) {
      const int combo = (codeLeft == CODE_GENOTYPE3 ? 2 : 0) + (codeRight == CODE_GENOTYPE3 ? 1 : 0);
      if (both[combo] < 0) {
        both[combo] = ClassOf(f, grouping);
        grouping.classSize.resize(grouping.flanks.size(), 0);
      }
      cls[i] = static_cast<uint16_t>(both[combo]);
      bothSizes += uint64_t{1} << (16 * combo);
      continue;
    }
    f.left = NearestInformative(in, i, k, span.first, -1);
    f.leftCode = f.left != 0 ? CodeAt(in, i, f.left) : CODE_NONE;
    f.right = right ? NearestInformative(in, i, k + 1, span.last, +1) : 0;
    f.rightCode = f.right != 0 ? CodeAt(in, i, f.right) : CODE_NONE;
    const int32_t id = ClassOf(f, grouping);
    grouping.classSize.resize(grouping.flanks.size(), 0);
    cls[i] = static_cast<uint16_t>(id);
    ++grouping.classSize[static_cast<std::size_t>(id)];
  }
  for (int combo = 0; combo < 4; ++combo) {
    if (both[combo] >= 0) {
      grouping.classSize[static_cast<std::size_t>(both[combo])] += static_cast<int32_t>((bothSizes >> (16 * combo)) & 0xFFFFu);
    }
  }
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

bool GroupsAtScanPosition(const RunInputs& in, int32_t g, double p, ScanGrouping& grouping,
                          std::vector<uint16_t>& group, std::vector<double>& prob, std::vector<int32_t>& size) {
  const int32_t n = IndividualsInTable(in);
  const GroupSpan span = SpanOfGroup(in, g);
  const int32_t k = FindInterval(in, span, p);
  if (k == 0) return false;
  if (grouping.fraction.size() < in.POS.size()) {
    grouping.fraction.assign(in.POS.size(), 0.0);
    grouping.formed.assign(in.POS.size(), 0);
  }
  if (grouping.g != g || grouping.k != k || grouping.cls.size() != static_cast<std::size_t>(n) + 1) {
    ClassifyInterval(in, n, span, k, grouping);
    grouping.g = g;
    grouping.k = k;
  }
  // The classes' probabilities, then the groups: classes whose probabilities have the same
  // bits share the group of the first of them (classes are in the order of first members).
  Fractions fractions(in, p, span, grouping.fraction.data(), grouping.formed.data());
  const std::size_t classes = grouping.flanks.size();
  grouping.classGroup.assign(classes, 0);
  prob.clear();
  size.clear();
  for (std::size_t c = 0; c < classes; ++c) {
    const ScanGrouping::Flanks& f = grouping.flanks[c];
    const double value = ProbabilityFromFlanks(f.left, f.leftCode, f.right, f.rightCode, fractions);
    std::size_t same = 0;
    while (same < prob.size() && std::memcmp(&prob[same], &value, sizeof value) != 0) ++same;
    if (same == prob.size()) {
      prob.push_back(value);
      size.push_back(0);
    }
    size[same] += grouping.classSize[c];
    grouping.classGroup[c] = static_cast<uint16_t>(same);
  }
  group.resize(static_cast<std::size_t>(n) + 1);
  group[0] = 0;
  const uint16_t* cls = grouping.cls.data();
  const uint16_t* classGroup = grouping.classGroup.data();
  for (int32_t i = 1; i <= n; ++i) group[static_cast<std::size_t>(i)] = classGroup[cls[i]];
  return true;
}

}  // namespace lodscan
