// Co-located markers whose calls disagree: pairs found through bit sets of the calls, clusters through their pairs.
#include "import/colocated_markers.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <set>
#include <tuple>
#include <utility>

#include "import/cross_rows.h"

namespace lodscan::import {

namespace {

// Positions read from decimals carry a rounding of half a unit in the last place each.
constexpr double ROUNDING = 4.0 * DBL_EPSILON;

// The tolerance is `near` plus a relative allowance: for a = 10.0, b = 10.5 and near = 0.5, a
// difference that comes out a few units above 0.5 in the last place, by rounding, still counts as
// close.
bool Close(double a, double b, double near) {
  return std::fabs(a - b) <= near + ROUNDING * std::fmax(std::fabs(a), std::fabs(b));
}

// A marker's calls as bit sets over the individuals: typed as genotype 1, typed as genotype 3.
struct Calls {
  // Individual i is bit i % 64 of word i / 64; a missing call sets neither bit.
  std::vector<uint64_t> one, three;
};

Calls CallsOf(const Cross& cross, size_t m) {
  // The count of words is rounded up: 65 individuals take 2 words.
  const size_t words = (cross.individuals.size() + 63) / 64;
  Calls calls{std::vector<uint64_t>(words), std::vector<uint64_t>(words)};
  for (size_t i = 0; i < cross.individuals.size(); ++i) {
    const int code = cross.individuals[i].codes[m];
    if (code == 1) calls.one[i / 64] |= uint64_t{1} << (i % 64);
    if (code == 3) calls.three[i / 64] |= uint64_t{1} << (i % 64);
  }
  return calls;
}

// Individuals typed at both markers with different genotypes.
long Disagreements(const Calls& a, const Calls& b) {
  long count = 0;
  // A bit is set only for a typed call, so an individual counts only when both markers are typed
  // and one says 1 while the other says 3.
  for (size_t w = 0; w < a.one.size(); ++w) count += std::popcount((a.one[w] & b.three[w]) | (a.three[w] & b.one[w]));
  return count;
}

struct Pair {
  size_t a = 0, b = 0;  // markers of Cross::markers, a before b in file order
  long count = 0;       // individuals in disagreement
};

// The disagreeing pairs of close markers of the group, in file order of (a, b).
std::vector<Pair> DisagreeingPairs(const Cross& cross, const Group& group, double near) {
  std::vector<size_t> order(static_cast<size_t>(group.count));
  std::iota(order.begin(), order.end(), static_cast<size_t>(group.first));
  // The markers are sorted by position, and the stable sort keeps markers at equal positions in
  // file order.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return cross.markers[a].position < cross.markers[b].position; });
  std::vector<Calls> calls;
  for (size_t m : order) calls.push_back(CallsOf(cross, m));
  std::vector<Pair> pairs;
  for (size_t k = 0; k < order.size(); ++k) {
    const double at = cross.markers[order[k]].position;
    // Positions ascend along `order`, so the first marker that is not close ends the scan for k.
    for (size_t j = k + 1; j < order.size() && Close(cross.markers[order[j]].position, at, near); ++j) {
      const long count = Disagreements(calls[k], calls[j]);
      // min and max store each pair in file order, whatever the order of the positions.
      if (count > 0) pairs.push_back(Pair{std::min(order[k], order[j]), std::max(order[k], order[j]), count});
    }
  }
  // The scan follows position order, so the pairs are put back into file order of (a, b).
  std::sort(pairs.begin(), pairs.end(),
            [](const Pair& x, const Pair& y) { return std::tie(x.a, x.b) < std::tie(y.a, y.b); });
  return pairs;
}

// A count of 1 gives "1 individual"; any other count gives the plural.
std::string Individuals(long n) { return std::to_string(n) + (n == 1 ? " individual" : " individuals"); }

std::string PairText(const Cross& cross, const Pair& p) {
  return cross.markers[p.a].name + " and " + cross.markers[p.b].name + " disagree in " + Individuals(p.count);
}

// The position is shown with its own decimals: 12.5 with 2 decimals gives "12.50 cM".
std::string Position(const Marker& m) { return fmt::format("{:.{}f} cM", m.position, m.decimals); }

std::string WarningText(const Cross& cross, const Group& group, const Pair& p) {
  const Marker &a = cross.markers[p.a], &b = cross.markers[p.b];
  return fmt::format("markers {} and {} of chromosome {}, {:.3g} cM apart, disagree in {}", a.name, b.name,
                     group.chromosome, std::fabs(a.position - b.position), Individuals(p.count));
}

// Said once after the pairs.
std::string WarningAfterPairs(double near) {
  return fmt::format(
      "markers within {} cM (--near) whose calls disagree give the genotype probabilities there by whichever the "
      "search meets first: check the calls, or import with --colocated merge or best",
      near);
}

// A cluster: its markers in file order and its pairs.
struct Cluster {
  std::vector<size_t> markers;
  std::vector<Pair> pairs;
};

size_t Root(std::vector<size_t>& parent, size_t k) {
  while (parent[k] != k) k = parent[k] = parent[parent[k]];
  return k;
}

// The clusters the pairs link, in the file order of their first markers.
std::vector<Cluster> Clusters(const Group& group, const std::vector<Pair>& pairs) {
  const size_t first = static_cast<size_t>(group.first);
  // Indices here are relative to the group's first marker, so `parent` holds only this group.
  std::vector<size_t> parent(static_cast<size_t>(group.count));
  std::iota(parent.begin(), parent.end(), size_t{0});
  for (const Pair& p : pairs) {
    const size_t a = Root(parent, p.a - first), b = Root(parent, p.b - first);
    // The larger root goes under the smaller, so every root ends as the lowest index of its
    // cluster, its first marker in file order.
    parent[std::max(a, b)] = std::min(a, b);
  }
  std::vector<Cluster> clusters;
  // `where` maps a root to its cluster's index in `clusters`; SIZE_MAX means no cluster yet.
  std::vector<size_t> where(parent.size(), SIZE_MAX);
  // Pairs are met in (a, b) order, so each cluster's pairs stay in file order.
  for (const Pair& p : pairs) {
    const size_t root = Root(parent, p.a - first);
    if (where[root] == SIZE_MAX) {
      where[root] = clusters.size();
      clusters.emplace_back();
    }
    clusters[where[root]].pairs.push_back(p);
  }
  // Scanning k upward lists each cluster's markers in file order; a marker in no pair is its own
  // root, has no entry in `where`, and is skipped.
  for (size_t k = 0; k < parent.size(); ++k) {
    const size_t root = Root(parent, k);
    if (where[root] != SIZE_MAX) clusters[where[root]].markers.push_back(first + k);
  }
  std::sort(clusters.begin(), clusters.end(),
            [](const Cluster& x, const Cluster& y) { return x.markers.front() < y.markers.front(); });
  return clusters;
}

std::string MarkerNames(const Cross& cross, const std::vector<size_t>& markers) {
  std::vector<std::string> names;
  for (size_t m : markers) names.push_back(cross.markers[m].name);
  return NameList(names);
}

std::string PairsText(const Cross& cross, const Cluster& cluster) {
  std::vector<std::string> texts;
  for (const Pair& p : cluster.pairs) texts.push_back(PairText(cross, p));
  return NameList(texts, "; ");
}

// The cluster's first marker takes the calls its markers agree on; the others go.
std::string Merge(const Cluster& cluster, const Group& group, Cross& cross, std::vector<bool>& dropped) {
  const size_t first = cluster.markers.front();
  long disagreeing = 0, filled = 0;
  for (Individual& i : cross.individuals) {
    // The call is the first typed code in file order, and any later typed code that differs marks
    // a disagreement: codes 0, 1, 1 give 1, while 1, 0, 3 give a missing call.
    int call = 0;
    bool disagree = false;
    for (size_t m : cluster.markers) {
      const int code = i.codes[m];
      if (code != 0 && call != 0 && code != call) disagree = true;
      if (call == 0) call = code;
    }
    if (disagree) ++disagreeing;
    // This counts individuals whose kept marker was missing but got a call from the others.
    if (!disagree && i.codes[first] == 0 && call != 0) ++filled;
    i.codes[first] = disagree ? 0 : call;
  }
  // Markers are only flagged here; they are removed once in DropMarkers, after every group is
  // done, so marker indices stay valid meanwhile.
  for (size_t k = 1; k < cluster.markers.size(); ++k) dropped[cluster.markers[k]] = true;
  const Marker& kept = cross.markers[first];
  return MarkerNames(cross, cluster.markers) + " of chromosome " + group.chromosome + " merged into " + kept.name +
         " at " + Position(kept) + ": calls that disagree made missing in " + Individuals(disagreeing) +
         ", missing calls of " + kept.name + " filled from the others in " + std::to_string(filled) + " (" +
         PairsText(cross, cluster) + ")";
}

long Typed(const Cross& cross, size_t m) {
  return static_cast<long>(cross.individuals.size()) - cross.markers[m].missing;
}

// The best-typed markers of the cluster kept, each unless it disagrees with one kept before.
std::string KeepBest(const Cluster& cluster, const Group& group, const Cross& cross, std::vector<bool>& dropped) {
  std::vector<size_t> order = cluster.markers;
  // Markers are sorted by most individuals typed; the stable sort leaves ties in file order,
  // because cluster.markers is already in file order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return Typed(cross, a) > Typed(cross, b); });
  std::set<std::pair<size_t, size_t>> pairs;
  // Keys are stored as (smaller, larger) index, matching how `disagrees` looks them up.
  for (const Pair& p : cluster.pairs) pairs.emplace(p.a, p.b);
  std::vector<size_t> kept;
  std::vector<std::string> keptText, droppedText;
  for (size_t m : order) {
    const auto disagrees = [&](size_t k) { return pairs.count({std::min(m, k), std::max(m, k)}) > 0; };
    const std::string text = cross.markers[m].name + " (typed in " + Individuals(Typed(cross, m)) + ")";
    // Each marker is compared only with markers already kept: if a is the best typed, b disagrees
    // with a and c disagrees only with b, then a and c are kept and b is dropped.
    if (std::any_of(kept.begin(), kept.end(), disagrees)) {
      dropped[m] = true;
      droppedText.push_back(text);
    } else {
      kept.push_back(m);
      keptText.push_back(text);
    }
  }
  return MarkerNames(cross, cluster.markers) + " of chromosome " + group.chromosome + ": kept " + NameList(keptText) +
         "; dropped " + NameList(droppedText) + " (" + PairsText(cross, cluster) + ")";
}

// The cross without the dropped markers; every marker's missing calls counted anew.
void DropMarkers(const std::vector<bool>& dropped, Cross& cross) {
  std::vector<size_t> index(cross.markers.size());
  size_t left = 0;
  // `index` maps an old marker index to its new one, or to SIZE_MAX when dropped; `left` ends as
  // the count of markers kept.
  for (size_t m = 0; m < cross.markers.size(); ++m) index[m] = dropped[m] ? SIZE_MAX : left++;
  for (Group& group : cross.groups) {
    // begin and end are taken from the old values before either field is overwritten: with dropped
    // F, T, F, F, T, a group spanning old markers 2 to 4 gets count 2 and first 1.
    const size_t begin = static_cast<size_t>(group.first), end = begin + static_cast<size_t>(group.count);
    group.count = static_cast<int>(
        std::count(dropped.begin() + static_cast<long>(begin), dropped.begin() + static_cast<long>(end), false));
    group.first = static_cast<int>(std::count(dropped.begin(), dropped.begin() + static_cast<long>(begin), false));
  }
  std::vector<Marker> markers;
  for (size_t m = 0; m < cross.markers.size(); ++m) {
    if (!dropped[m]) markers.push_back(cross.markers[m]);
  }
  cross.markers = std::move(markers);
  // Missing counts are reset and counted again from the new codes, since Merge has changed calls.
  for (Marker& m : cross.markers) m.missing = 0;
  for (Individual& i : cross.individuals) {
    std::vector<int> codes;
    codes.reserve(left);
    for (size_t m = 0; m < i.codes.size(); ++m) {
      if (index[m] != SIZE_MAX) codes.push_back(i.codes[m]);
    }
    i.codes = std::move(codes);
    for (size_t m = 0; m < i.codes.size(); ++m) {
      if (i.codes[m] == 0) ++cross.markers[m].missing;
    }
  }
}

}  // namespace

void ResolveColocated(const CrossChoices& choices, Cross& cross) {
  // One flag vector covers every marker of the cross, so the dropping waits until all groups are
  // resolved.
  std::vector<bool> dropped(cross.markers.size(), false);
  bool changed = false, warned = false;
  for (const Group& group : cross.groups) {
    const std::vector<Pair> pairs = DisagreeingPairs(cross, group, choices.near);
    // In Warn mode pairs are only reported; clusters are never formed and no marker changes.
    if (choices.colocated == ColocatedAction::Warn) {
      for (const Pair& p : pairs) cross.warnings.push_back(WarningText(cross, group, p));
      warned = warned || !pairs.empty();
      continue;
    }
    for (const Cluster& cluster : Clusters(group, pairs)) {
      changed = true;
      cross.changes.push_back(choices.colocated == ColocatedAction::Merge ? Merge(cluster, group, cross, dropped)
                                                                          : KeepBest(cluster, group, cross, dropped));
    }
  }
  // The closing warning is added once, after every group's pairs.
  if (warned) cross.warnings.push_back(WarningAfterPairs(choices.near));
  // Markers are removed only when some cluster was merged or thinned.
  if (changed) DropMarkers(dropped, cross);
}

}  // namespace lodscan::import
