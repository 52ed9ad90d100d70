// Markers of one chromosome at the same position whose calls disagree: warned about, since the search then depends on which it meets first.
#include <algorithm>
#include <numeric>

#include "import/cross_rows.h"

namespace lodscan::import {

namespace {

// Individuals typed at both markers with different genotypes.
long Conflicts(const Cross& cross, size_t a, size_t b) {
  long count = 0;
  for (const auto& i : cross.individuals) {
    if (i.codes[a] != 0 && i.codes[b] != 0 && i.codes[a] != i.codes[b]) ++count;
  }
  return count;
}

std::string Warning(const Cross& cross, const Group& group, size_t a, size_t b, long count) {
  const Marker& first = cross.markers[a];
  const Marker& second = cross.markers[b];
  return "markers " + first.name + " and " + second.name + " of chromosome " + group.chromosome +
         " are at the same position but disagree in " + std::to_string(count) +
         (count == 1 ? " individual" : " individuals") +
         ": the genotype probabilities there depend on which of them the search meets first; check the calls, "
         "or keep one of the two";
}

}  // namespace

void WarnColocatedConflicts(Cross& cross) {
  for (const Group& group : cross.groups) {
    std::vector<size_t> order(static_cast<size_t>(group.count));
    std::iota(order.begin(), order.end(), static_cast<size_t>(group.first));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return cross.markers[a].position < cross.markers[b].position; });
    for (size_t k = 0; k < order.size(); ++k) {
      for (size_t j = k + 1; j < order.size() && cross.markers[order[j]].position == cross.markers[order[k]].position;
           ++j) {
        const size_t a = std::min(order[k], order[j]), b = std::max(order[k], order[j]);
        const long count = Conflicts(cross, a, b);
        if (count > 0) cross.warnings.push_back(Warning(cross, group, a, b, count));
      }
    }
  }
}

}  // namespace lodscan::import
