// A run of many traits as the report shows it: each trait's thresholds, the peaks with their p-values, the significant ones.
#include "report/study.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "common/tool_error.h"

namespace lodscan::report_tool {

using toolkit::Place;
using toolkit::ToolError;

namespace {

// A LOD of the peaks table is the run's LOD to five decimals: at least the least LOD less half a unit.
constexpr double HALF_UNIT = 0.000005 + 1e-9;

// A table of another run: "WHAT: is it the peaks table of NAME.res?".
[[noreturn]] void Mismatch(const std::string& file, long line, const std::string& what, const StudyFiles& f) {
  const char* table = file == f.peaks.file ? "peaks table" : "permutation maxima table";
  throw ToolError(Place{file, line}, what + ": is it the " + table + " of " + f.resultFile + "?");
}

// The column T of a trait named "trait_T", as lodscan names the traits of a folder without a manifest; else 0.
int64_t DefaultNameColumn(const std::string& name) {
  // "trait_12" gives 12; "trait_" alone, "trait_3a", "trait_0" and "trait_-2" give 0, the last
  // because from_chars reads the sign and the column must be positive.
  constexpr std::string_view prefix = "trait_";
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
  int64_t column = 0;
  const char* first = name.data() + prefix.size();
  const auto [end, error] = std::from_chars(first, name.data() + name.size(), column);
  return error == std::errc() && end == name.data() + name.size() && column > 0 ? column : 0;
}

// Without a run record: the traits' columns by name, from the peaks table, else the
// manifest (a name it gives one column only).
std::unordered_map<std::string, int64_t> ColumnsByName(const StudyFiles& f) {
  std::unordered_map<std::string, int64_t> columns;
  // A name the manifest gives more than one column is left out, as it names no single column.
  if (f.manifest != nullptr) {
    std::unordered_map<std::string, size_t> times;
    for (const auto& [column, name] : f.manifest->traits) ++times[name];
    for (const auto& [column, name] : f.manifest->traits)
      if (times[name] == 1) columns[name] = column;
  }
  // The peaks table's pairs override the manifest's, and of rows with one name the last row wins.
  for (const StudyPeak& row : f.peaks.rows) columns.insert_or_assign(row.trait, row.traitIndex);
  return columns;
}

std::vector<StudyTrait> RecordTraits(const RunRecord& record) {
  if (record.traits.empty())
    throw ToolError(Place{record.file}, "the record of a run of many traits (its 'traits' row) names no trait: no 'trait' rows");
  std::vector<StudyTrait> traits;
  for (const RecordTrait& t : record.traits) {
    // The maxima column is left unset here; MatchMaximaColumns fills it when a maxima table is
    // present.
    StudyTrait trait;
    trait.name = t.name;
    trait.column = t.column;
    trait.individuals = t.individuals;
    traits.push_back(trait);
  }
  return traits;
}

// Without a run record: the maxima table's columns in order, else the traits of the peaks table.
std::vector<StudyTrait> TableTraits(const StudyFiles& f) {
  std::vector<StudyTrait> traits;
  if (f.maxima.Present()) {
    const std::unordered_map<std::string, int64_t> columns = ColumnsByName(f);
    for (size_t k = 0; k < f.maxima.traits.size(); ++k) {
      StudyTrait trait;
      trait.name = f.maxima.traits[k];
      const auto known = columns.find(trait.name);
      // A name found nowhere and not in the "trait_T" form gets column 0, unknown; ByTraitName
      // accepts such a trait for a row of any column.
      trait.column = known != columns.end() ? known->second : DefaultNameColumn(trait.name);
      trait.maximaColumn = k;
      traits.push_back(trait);
    }
    return traits;
  }
  for (const StudyPeak& row : f.peaks.rows) {
    // Only adjacent rows of one column are merged into one trait, so a column whose rows are split
    // by another column's rows yields two traits.
    if (!traits.empty() && traits.back().column == row.traitIndex) continue;
    StudyTrait trait;
    trait.name = row.trait;
    trait.column = row.traitIndex;
    traits.push_back(trait);
  }
  return traits;
}

// The traits by name: of each name, their indices in column order.
std::unordered_map<std::string, std::vector<size_t>> ByName(const std::vector<StudyTrait>& traits) {
  std::unordered_map<std::string, std::vector<size_t>> names;
  for (size_t k = 0; k < traits.size(); ++k) names[traits[k].name].push_back(k);
  return names;
}

// Each column of maxima to the record's trait of its name (traits of one name in column order).
void MatchMaximaColumns(std::vector<StudyTrait>& traits, const StudyFiles& f) {
  std::unordered_map<std::string, std::vector<size_t>> names = ByName(traits);
  // Reversed lists let pop_back hand out the lowest index first: traits "x" at 3 and 5 give [5,
  // 3], so the first "x" column goes to 3, the second to 5, and a third is an error.
  for (auto& [name, indices] : names) std::reverse(indices.begin(), indices.end());
  for (size_t k = 0; k < f.maxima.traits.size(); ++k) {
    const auto at = names.find(f.maxima.traits[k]);
    if (at == names.end() || at->second.empty())
      Mismatch(f.maxima.file, 1, fmt::format("column {} is '{}', which is no trait of {} or is named twice", k + 2,
                                             f.maxima.traits[k], f.record->file),
               f);
    traits[at->second.back()].maximaColumn = k;
    at->second.pop_back();
  }
  // Every trait of the record must have got a column of maxima.
  for (const StudyTrait& t : traits)
    if (!t.maximaColumn)
      Mismatch(f.maxima.file, 1, fmt::format("no column of trait '{}' (trait column {} of {})", t.name, t.column,
                                             f.record->file),
               f);
}

void CheckPermutationCount(const StudyFiles& f) {
  const RunRecord& record = *f.record;
  // When the record gives no count there is nothing to compare.
  if (!record.permutationsAsked) return;
  const int64_t asked = *record.permutationsAsked;
  if (!f.maxima.Present()) {
    // A missing maxima table is a fault only for a complete run that asked for permutations; its
    // place is the named file, else the table's name beside the result file.
    if (record.complete && asked > 0)
      throw ToolError(Place{f.maxima.file.empty() ? MaximaTableBeside(f.resultFile) : f.maxima.file},
                      fmt::format("missing: {} asks for {} permutations of each trait", record.file, asked));
    return;
  }
  const auto done = static_cast<int64_t>(f.maxima.Permutations());
  // More permutations than asked is always a fault; a complete run must match exactly, and a
  // stopped run may have fewer.
  if (done > asked || (record.complete && done != asked))
    Mismatch(f.maxima.file, 0, fmt::format("{} permutations, where {} asks for {}", done, record.file, asked),
             f);
}

// The trait of each row of the peaks table: with a run record by its column (and the name
// must be the record's), else by its name.
class TraitFinder {
 public:
  TraitFinder(const std::vector<StudyTrait>& traits, const StudyFiles& f, bool recorded)
      : traits_(traits), f_(f), recorded_(recorded), names_(ByName(traits)) {}

  size_t Of(const StudyPeak& row) const { return recorded_ ? ByColumn(row) : ByTraitName(row); }

 private:
  size_t ByColumn(const StudyPeak& row) const {
    // lower_bound needs traits_ sorted by column, as the record's traits must be; a column not
    // found, or found with another name, is a mismatch.
    const auto at = std::lower_bound(traits_.begin(), traits_.end(), row.traitIndex,
                                     [](const StudyTrait& t, int64_t column) { return t.column < column; });
    if (at == traits_.end() || at->column != row.traitIndex)
      Mismatch(f_.peaks.file, row.line, fmt::format("trait column {} ('{}'), which {} does not name", row.traitIndex,
                                                    row.trait, f_.record->file),
               f_);
    if (at->name != row.trait)
      Mismatch(f_.peaks.file, row.line, fmt::format("trait column {} is '{}' here and '{}' in {}", row.traitIndex,
                                                    row.trait, at->name, f_.record->file),
               f_);
    return static_cast<size_t>(at - traits_.begin());
  }

  size_t ByTraitName(const StudyPeak& row) const {
    const auto at = names_.find(row.trait);
    if (at != names_.end())
      for (size_t k : at->second)
        if (traits_[k].column == row.traitIndex || traits_[k].column == 0) return k;
    Mismatch(f_.peaks.file, row.line, fmt::format("trait '{}', which has no column in {}", row.trait, f_.maxima.file),
             f_);
  }

  // References: the finder must not outlive the traits and files it was built from.
  const std::vector<StudyTrait>& traits_;
  const StudyFiles& f_;
  bool recorded_;
  std::unordered_map<std::string, std::vector<size_t>> names_;
};

// The name a group goes by: the manifest's chromosome, else the data file's label; empty when neither is known.
std::string GroupName(int group, const StudyFiles& f) {
  const auto g = static_cast<size_t>(group);
  // Groups count from 1, so group g is entry g - 1; the manifest's chromosome name comes before
  // the map's label, written as a number.
  if (f.manifest != nullptr && f.manifest->Present() && g <= f.manifest->chromosomes.size())
    return f.manifest->chromosomes[g - 1];
  if (f.map != nullptr && g <= f.map->groups.size()) return std::to_string(f.map->groups[g - 1].label);
  return "";
}

void CheckRowAgainstFolder(const StudyPeak& row, const StudyFiles& f) {
  // The tolerance lets a LOD rounded to five decimals pass: with min_lod 3, 2.999995 passes and
  // 2.99999 does not.
  if (f.record != nullptr && f.record->minLod && row.lod < *f.record->minLod - HALF_UNIT)
    Mismatch(f.peaks.file, row.line, fmt::format("the LOD {:.5f} lies below the run's least LOD {} (min_lod in {})",
                                                 row.lod, *f.record->minLod, f.record->file),
             f);
  // This check must run before GenomeGroups, which indexes the map's groups by each row's group
  // number.
  if (f.map != nullptr && static_cast<size_t>(row.group) > f.map->groups.size())
    Mismatch(f.peaks.file, row.line, fmt::format("group {}, beyond the {} groups of {}", row.group,
                                                 f.map->groups.size(), f.map->file),
             f);
  const std::string name = GroupName(row.group, f);
  if (!name.empty() && name != row.label) {
    const bool manifest = f.manifest != nullptr && f.manifest->Present();
    // A name not from the manifest came from the map, so f.map is set whenever this branch uses
    // it.
    Mismatch(f.peaks.file, row.line, fmt::format("group {} is '{}' here and '{}' in {}", row.group, row.label, name,
                                                 manifest ? f.manifest->file : f.map->file),
             f);
  }
}

// Every group of the genome: those of the map (else of the manifest and the peaks table),
// each over its markers' range, widened to hold its peaks and (without a map) the traits
// placed on it.
std::vector<StudyGroup> GenomeGroups(const StudyFiles& f) {
  std::vector<StudyGroup> groups;
  // The pointer add returns points into groups and holds only until the next add, whose push_back
  // may move the elements.
  const auto add = [&](int group) {
    for (StudyGroup& g : groups)
      if (g.group == group) return &g;
    StudyGroup g;
    g.group = group;
    g.caption = GroupName(group, f);
    if (f.map != nullptr) {
      g.mapGroup = &f.map->groups[static_cast<size_t>(group) - 1];
      // With a map a group starts as the span from its first to its last marker's position.
      g.from = f.map->PositionOf(g.mapGroup->first);
      g.to = f.map->PositionOf(g.mapGroup->last);
    }
    groups.push_back(g);
    return &groups.back();
  };
  if (f.map != nullptr)
    for (size_t g = 1; g <= f.map->groups.size(); ++g) add(static_cast<int>(g));
  else if (f.manifest != nullptr && f.manifest->Present())
    for (size_t g = 1; g <= f.manifest->chromosomes.size(); ++g) add(static_cast<int>(g));
  for (const StudyPeak& row : f.peaks.rows) {
    StudyGroup& g = *add(row.group);
    // A group that neither the manifest nor the map names takes the label of its first peak row.
    if (g.caption.empty()) g.caption = row.label;
  }
  std::sort(groups.begin(), groups.end(), [](const StudyGroup& a, const StudyGroup& b) { return a.group < b.group; });
  for (StudyGroup& g : groups) {
    // Without a map the first peak sets the range instead of widening it, so the group spans its
    // peaks' intervals exactly.
    bool first = g.mapGroup == nullptr;
    for (const StudyPeak& row : f.peaks.rows) {
      if (row.group != g.group) continue;
      g.from = first ? row.from : std::min(g.from, row.from);
      g.to = first ? row.to : std::max(g.to, row.to);
      first = false;
    }
  }
  return groups;
}

// Each trait's position on the study's genome: the group whose name is its chromosome's.
void PlaceTraits(Study& s) {
  if (s.files.positions.file.empty()) return;
  for (StudyTrait& t : s.traits) {
    const TraitPosition* position = s.files.positions.Of(t.name);
    if (position == nullptr) continue;
    t.position = *position;
    // Every group whose caption is the trait's chromosome is checked, so with two such groups the
    // trait ends on the later one; only groups without a map are widened to hold the trait.
    for (StudyGroup& g : s.groups) {
      if (g.caption != position->chromosome) continue;
      t.positionGroup = g.group;
      if (g.mapGroup == nullptr) {
        g.from = std::min(g.from, position->cM);
        g.to = std::max(g.to, position->cM);
      }
    }
  }
}

void TraitThresholds(Study& s) {
  // E.g. 0 permutations give NoPermutations; any count below the study level's least gives
  // TooFewPermutations, the rest Tested.
  s.test = s.permutations == 0                              ? StudyTest::NoPermutations
           : s.permutations < STUDY_LEVEL.LeastPermutations() ? StudyTest::TooFewPermutations
                                                               : StudyTest::Tested;
  for (StudyTrait& t : s.traits) {
    const std::vector<double> none;
    // A trait without a maxima column gets its thresholds from an empty list.
    const std::vector<double>& maxima = t.maximaColumn ? s.files.maxima.maxima[*t.maximaColumn] : none;
    t.thresholds = PermutationThresholds(maxima, s.alphas);
    // A significance threshold is set only when the trait has enough permutations for the study
    // level; those below the run's least LOD are counted.
    if (maxima.size() >= STUDY_LEVEL.LeastPermutations()) t.significance = PermutationQuantile(maxima, STUDY_LEVEL);
    if (t.significance && s.minLod && *t.significance < *s.minLod) ++s.significanceBelowMinLod;
  }
}

void RunState(Study& s) {
  const StudyFiles& f = s.files;
  // The scope narrows to the chosen chromosomes only when a manifest is present and does not cover
  // the whole genome.
  if (f.manifest != nullptr && f.manifest->Present() && !f.manifest->wholeGenome) s.scope = ThresholdScope::ChosenChromosomes;
  if (f.record == nullptr || !f.record->Present()) return;
  s.minLod = f.record->minLod;
  if (f.record->Stopped()) {
    s.stopped = StoppedRun{s.permutations, f.record->permutationsAsked};
    // A stopped run is provisional when it did some permutations and either did not say how many
    // it asked for or did fewer.
    s.provisional = s.permutations > 0 &&
                    (!s.stopped->asked || static_cast<int64_t>(s.stopped->permutations) < *s.stopped->asked);
  }
}

void ReportRows(Study& s, bool recorded) {
  const StudyFiles& f = s.files;
  const TraitFinder finder(s.traits, f, recorded);
  for (size_t r = 0; r < f.peaks.rows.size(); ++r) {
    const StudyPeak& row = f.peaks.rows[r];
    StudyPeakReport report;
    report.row = r;
    report.trait = finder.Of(row);
    const StudyTrait& t = s.traits[report.trait];
    // A p-value needs the trait's maxima and at least one permutation.
    if (t.maximaColumn && s.permutations > 0)
      report.pValue = PermutationPValue(f.maxima.maxima[*t.maximaColumn], row.lod);
    report.significant = s.test == StudyTest::Tested && t.significance && row.lod >= *t.significance;
    if (t.position && t.positionGroup != 0)
      report.cis = t.positionGroup == row.group && ((row.from <= t.position->cM && t.position->cM <= row.to) ||
                                                   std::fabs(t.position->cM - row.position) <= CIS_DISTANCE);
    s.rows.push_back(report);
    // Rows of groups not chosen are never shown; without a full test every row of a chosen group
    // is shown, with one only the significant rows.
    if (s.Shown(row.group) && (s.test != StudyTest::Tested || report.significant)) s.shown.push_back(r);
  }
}

}  // namespace

const StudyGroup* Study::Group(int group) const {
  for (const StudyGroup& g : groups)
    if (g.group == group) return &g;
  return nullptr;
}

bool Study::Shown(int group) const {
  // chosen must be sorted for binary_search; an empty list shows every group.
  return chosen.empty() || std::binary_search(chosen.begin(), chosen.end(), group);
}

const char* Study::ScopeText() const {
  return scope == ThresholdScope::Genome ? "genome-wide" : "over the chosen chromosomes";
}

Study AnalyseStudy(StudyFiles files, const std::vector<int>& chosen, const std::vector<AlphaLevel>& alphas) {
  Study s;
  // The files are moved into the study first, so f, a reference to s.files, stays valid while s is
  // filled.
  s.files = std::move(files);
  s.chosen = chosen;
  s.alphas = alphas;
  const StudyFiles& f = s.files;
  const bool recorded = f.record != nullptr && f.record->Present() && f.record->ManyTraits();
  s.traits = recorded ? RecordTraits(*f.record) : TableTraits(f);
  if (recorded) {
    if (f.maxima.Present()) MatchMaximaColumns(s.traits, f);
    CheckPermutationCount(f);
  }
  // Rows are checked against the folder before GenomeGroups, which relies on every row's group
  // lying within the map.
  for (const StudyPeak& row : f.peaks.rows) CheckRowAgainstFolder(row, f);
  s.groups = GenomeGroups(f);
  // Each later step needs the ones before it: RunState needs the permutation count,
  // TraitThresholds the minimum LOD it sets, PlaceTraits the groups, and ReportRows the thresholds
  // and the traits' places.
  s.permutations = f.maxima.Present() ? f.maxima.Permutations() : 0;
  RunState(s);
  TraitThresholds(s);
  PlaceTraits(s);
  ReportRows(s, recorded);
  return s;
}

}  // namespace lodscan::report_tool
