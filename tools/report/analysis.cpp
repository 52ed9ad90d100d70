// What the report shows of a run: thresholds, each shown group's peak with its interval and p-value, fixed genes.
#include "report/analysis.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace lodscan::report_tool {

namespace {

// The marker of the group nearest `position`; the first of two as near.
size_t NearestMarker(const MarkerMap& map, const MapGroup& group, double position) {
  // The strict < keeps the earlier marker on a tie. Example: markers at 10 and 20 cM with the peak
  // at 15 give the marker at 10.
  size_t best = group.first;
  for (size_t k = group.first + 1; k <= group.last; ++k) {
    if (std::fabs(map.PositionOf(k) - position) < std::fabs(map.PositionOf(best) - position)) best = k;
  }
  return best;
}

// Markers count from 1, and marker k's name sits at index k-1. A marker beyond the list, or one
// with an empty name, is shown as "marker k".
std::string MarkerName(size_t marker, const std::vector<std::string>& names) {
  return marker <= names.size() && !names[marker - 1].empty() ? names[marker - 1] : "marker " + std::to_string(marker);
}

// Groups count from 1. at() throws for a group the map does not hold. markerPosition is set only
// when the peak names a marker (1 or above).
void WithMap(GroupReport& g, const MarkerMap& map, const std::vector<std::string>& names) {
  const MapGroup& group = map.groups.at(static_cast<size_t>(g.group) - 1);
  g.label = group.label;
  if (g.peak.marker >= 1) g.markerPosition = map.PositionOf(static_cast<size_t>(g.peak.marker));
  const size_t nearest = NearestMarker(map, group, g.peak.position);
  g.nearestMarker = MarkerName(nearest, names);
  g.nearestPosition = map.PositionOf(nearest);
  // The scan stops within a step of the last marker; an interval still open there reaches it.
  if (g.peak.toEnd) g.peak.to = std::max(g.peak.to, map.PositionOf(group.last));
}

// Empty without a manifest, or for a group beyond its chromosome list; group g's name sits at
// index g-1.
std::string ChromosomeOf(int group, const RunFacts& facts) {
  if (facts.manifest == nullptr || !facts.manifest->Present()) return "";
  const std::vector<std::string>& names = facts.manifest->chromosomes;
  return static_cast<size_t>(group) <= names.size() ? names[static_cast<size_t>(group) - 1] : "";
}

// binary_search relies on chosen being ascending. An empty list shows every group.
bool Shown(int group, const RunFacts& facts) {
  return facts.chosen.empty() || std::binary_search(facts.chosen.begin(), facts.chosen.end(), group);
}

// A peak is significant only when a p-value exists and is at most SIGNIFICANCE. labelled needs the
// LOD strictly above the lowest threshold: with a threshold of 3.0, a peak of exactly 3.0 is not
// labelled. Analyse must set a.thresholds before this is called.
GroupReport ReportGroup(const GroupScan& scan, const Analysis& a, const std::vector<double>& maxima,
                        const MarkerMap* map, const std::vector<std::string>& names, const RunFacts& facts) {
  GroupReport g;
  g.group = scan.group;
  g.scan = &scan;
  g.chromosome = ChromosomeOf(scan.group, facts);
  g.peak = FindGroupPeak(scan.points, a.interval);
  g.pValue = PermutationPValue(maxima, g.peak.lod);
  g.significant = g.pValue.has_value() && *g.pValue <= SIGNIFICANCE;
  const std::optional<double> lowest = a.thresholds.Lowest();
  g.labelled = lowest && g.peak.lod > *lowest;
  if (map != nullptr) WithMap(g, *map, names);
  if (facts.effects != nullptr) g.effect = facts.effects->Of(scan.group);
  return g;
}

// Without a threshold: the UNTESTED_LABELS highest peaks (the first of equal ones).
void LabelHighest(std::vector<GroupReport>& groups) {
  // Sorting pointers leaves the groups in their result-file order. stable_sort keeps the earlier
  // group among equal LODs, and at most UNTESTED_LABELS groups are marked.
  std::vector<GroupReport*> order;
  for (GroupReport& g : groups) order.push_back(&g);
  std::stable_sort(order.begin(), order.end(),
                   [](const GroupReport* a, const GroupReport* b) { return a->peak.lod > b->peak.lod; });
  for (size_t k = 0; k < order.size() && k < UNTESTED_LABELS; ++k) order[k]->labelled = true;
}

// The first gene of a group creates its entry: the chromosome comes from the manifest, else from
// the gene, and the span comes from the map group's first and last markers, else from the gene's
// position. Each gene then widens the span to cover itself. Hidden groups are skipped, and the
// result is sorted by group.
std::vector<FixedGroup> FixedGroups(const RunRecord& record, const MarkerMap* map, const RunFacts& facts) {
  std::vector<FixedGroup> groups;
  for (const FixedGene& gene : record.fixedGenes) {
    if (!Shown(gene.group, facts)) continue;
    auto at = std::find_if(groups.begin(), groups.end(), [&](const FixedGroup& f) { return f.group == gene.group; });
    if (at == groups.end()) {
      FixedGroup f;
      f.group = gene.group;
      f.chromosome = ChromosomeOf(gene.group, facts);
      if (f.chromosome.empty()) f.chromosome = gene.chromosome;
      f.from = f.to = gene.position;
      if (map != nullptr && static_cast<size_t>(gene.group) <= map->groups.size()) {
        const MapGroup& m = map->groups[static_cast<size_t>(gene.group) - 1];
        f.label = m.label;
        f.from = map->PositionOf(m.first);
        f.to = map->PositionOf(m.last);
      }
      groups.push_back(f);
      // Taken after push_back, because push_back can reallocate and invalidate earlier iterators.
      at = groups.end() - 1;
    }
    at->genes.push_back(gene);
    at->from = std::min(at->from, gene.position);
    at->to = std::max(at->to, gene.position);
  }
  std::sort(groups.begin(), groups.end(), [](const FixedGroup& a, const FixedGroup& b) { return a.group < b.group; });
  return groups;
}

std::vector<int> Unscanned(const ResultFile& result, const MarkerMap& map, const RunFacts& facts) {
  // Indexed by group number, so slot 0 is unused. at() throws for a scanned group beyond the map.
  std::vector<bool> scanned(map.groups.size() + 1, false);
  for (const GroupScan& g : result.groups) scanned.at(static_cast<size_t>(g.group)) = true;
  // Groups holding fixed genes count as scanned, so they are not listed; fixed-gene groups outside
  // the map are ignored.
  if (facts.record != nullptr)
    for (const FixedGene& gene : facts.record->fixedGenes)
      if (gene.group >= 1 && static_cast<size_t>(gene.group) < scanned.size()) scanned[static_cast<size_t>(gene.group)] = true;
  std::vector<int> missing;
  for (size_t g = 1; g <= map.groups.size(); ++g) {
    if (!scanned[g] && Shown(static_cast<int>(g), facts)) missing.push_back(static_cast<int>(g));
  }
  return missing;
}

void RunState(Analysis& a, const ResultFile& result, const RunFacts& facts) {
  if (facts.manifest != nullptr && facts.manifest->Present()) {
    a.manifestFile = facts.manifest->file;
    a.leftOut = facts.manifest->leftOut;
    if (!facts.manifest->wholeGenome) a.scope = ThresholdScope::ChosenChromosomes;
  }
  if (facts.effects != nullptr && facts.effects->Present()) a.effectsFile = facts.effects->file;
  // Without a run record, stopped and provisional keep their defaults.
  if (facts.record == nullptr || !facts.record->Present()) return;
  a.recordFile = facts.record->file;
  a.cross = facts.record->cross;
  a.fixedGenes = !facts.record->fixedGenes.empty();
  if (facts.record->Stopped()) {
    a.stopped = StoppedRun{result.permutationMaxima.size(), facts.record->permutationsAsked};
    // Provisional when there are no fixed genes and the asked count is unknown or larger than the
    // permutations present. Example: 600 present of 1000 asked is provisional; 1000 of 1000 is
    // not.
    a.provisional = !a.fixedGenes && (!a.stopped->asked ||
                                      static_cast<int64_t>(a.stopped->permutations) < *a.stopped->asked);
  }
}

}  // namespace

std::string GroupReport::Caption() const {
  if (!chromosome.empty()) return chromosome;
  return label ? std::to_string(*label) : "group " + std::to_string(group);
}

std::string FixedGroup::Caption() const {
  if (!chromosome.empty()) return chromosome;
  return label ? std::to_string(*label) : "group " + std::to_string(group);
}

// The switch returns for each kind; the final return only serves a value outside the enum. {:g}
// drops trailing zeros, so a probability of 0.95 gives "95%".
std::string IntervalName(const IntervalRule& rule) {
  switch (rule.kind) {
    case IntervalKind::Stretch: return fmt::format("{}-LOD support interval", rule.drop);
    case IntervalKind::LodDrop: return fmt::format("{}-LOD interval (lodint)", rule.drop);
    case IntervalKind::Bayes: return fmt::format("{:g}% Bayes credible interval", BAYES_PROBABILITY * 100);
  }
  return "interval";
}

const char* Analysis::ScopeText() const {
  return scope == ThresholdScope::Genome ? "genome-wide" : "over the chosen chromosomes";
}

// Counts positions in the shown groups only. It dereferences scan, which ReportGroup always sets.
size_t Analysis::PositionCount() const {
  size_t n = 0;
  for (const GroupReport& g : groups) n += g.scan->points.size();
  return n;
}

// The order matters: RunState sets fixedGenes, which picks the maxima; the thresholds must exist
// before ReportGroup reads them; and LabelHighest runs only once every group is in place.
Analysis Analyse(const ResultFile& result, const MarkerMap* map, const std::vector<std::string>& names,
                 const RunFacts& facts, const ReportChoices& choices) {
  Analysis a;
  a.interval = choices.interval;
  a.fixedGenesLod = facts.fixedGenesLod;
  a.chosen = !facts.chosen.empty();
  a.markerNames = !names.empty();
  a.scannedGroups = result.groups.size();
  RunState(a, result, facts);
  // A run with fixed genes has no permutation test: maxima there would not be of these LODs.
  const std::vector<double> none;
  // none is a local that lives until the function returns, so the reference stays valid through
  // every use.
  const std::vector<double>& maxima = a.fixedGenes ? none : result.permutationMaxima;
  a.thresholds = PermutationThresholds(maxima, choices.alphas);
  for (const GroupScan& scan : result.groups)
    if (Shown(scan.group, facts)) a.groups.push_back(ReportGroup(scan, a, maxima, map, names, facts));
  if (!a.thresholds.Lowest()) LabelHighest(a.groups);
  if (facts.record != nullptr) a.fixed = FixedGroups(*facts.record, map, facts);
  if (map != nullptr) a.unscanned = Unscanned(result, *map, facts);
  return a;
}

// Uses no run facts and the default report choices.
Analysis Analyse(const ResultFile& result, const MarkerMap* map, const std::vector<std::string>& names) {
  return Analyse(result, map, names, RunFacts{});
}

Analysis Analyse(const ResultFile& result, const MarkerMap* map) { return Analyse(result, map, {}); }

}  // namespace lodscan::report_tool
