// What the report shows of a run: thresholds, each shown group's peak with its interval and p-value, fixed genes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/effects_file.h"
#include "report/folder_manifest.h"
#include "report/group_peak.h"
#include "report/marker_map.h"
#include "report/result_file.h"
#include "report/recorded_run.h"
#include "report/thresholds.h"

namespace lodscan::report_tool {

// A peak is significant when its p-value is at most this.
inline constexpr double SIGNIFICANCE = 0.05;
// Without a threshold, the picture labels this many of the highest peaks.
inline constexpr size_t UNTESTED_LABELS = 5;

// The report's own choices: --alpha, --interval and --drop.
struct ReportChoices {
  std::vector<AlphaLevel> alphas = DefaultAlphaLevels();
  IntervalRule interval;
};

// What the run's own files tell beyond the result file, and the groups --chr shows.
struct RunFacts {
  const RunRecord* record = nullptr;         // null: no run record
  const FolderManifest* manifest = nullptr;  // null: no folder manifest
  std::optional<double> fixedGenesLod;       // taken off the result file's LODs (see conditional_lod.h)
  std::vector<int> chosen;                   // --chr: the groups shown, ascending; empty: every group
  const EffectsTable* effects = nullptr;     // null: no effects table
};

// Over what the permutation maxima were taken: the whole genome, or the chromosomes the
// analysis folder was made from (its manifest says whole_genome FALSE).
enum class ThresholdScope { Genome, ChosenChromosomes };

struct GroupReport {
  int group = 0;
  const GroupScan* scan = nullptr;       // the group's positions in the result file
  std::optional<int> label;              // the data file's label, with a map
  std::string chromosome;                // the CSV's name, with a folder manifest
  std::optional<double> markerPosition;  // of the marker at or before the peak, with a map
  GroupPeak peak;                        // with a map, an interval open at the scan's end runs to the last marker
  std::optional<double> pValue;
  bool significant = false;  // p-value at most SIGNIFICANCE: starred in the summary, filled and its interval shaded in the picture
  bool labelled = false;     // above the lowest threshold; without one, among the UNTESTED_LABELS highest peaks
  std::string nearestMarker;  // with a map: the name (or "marker k") of the marker nearest the peak
  std::optional<double> nearestPosition;  // its position, with a map
  const PeakEffect* effect = nullptr;     // the effect at the peak, from the effects table; null: none

  // The chromosome's name, else the label, else "group g".
  std::string Caption() const;
};

// A group that holds fixed genes: not scanned, shown with its genes.
struct FixedGroup {
  int group = 0;
  std::optional<int> label;
  std::string chromosome;
  std::vector<FixedGene> genes;
  double from = 0, to = 0;  // cM: its first and last marker with a map, else its genes' positions

  std::string Caption() const;
};

// A run whose record has no 'complete' row: the permutations present of those asked.
struct StoppedRun {
  size_t permutations = 0;
  std::optional<int64_t> asked;  // none when the run stopped before the answer
};

struct Analysis {
  std::string recordFile;             // the run record, when there is one
  std::string manifestFile;           // the folder manifest, when there is one
  std::string effectsFile;            // the effects table, when there is one
  std::string cross;                  // the run record's population, when it names one
  std::vector<std::string> leftOut;   // the CSV's chromosomes the folder does not hold
  Thresholds thresholds;
  ThresholdScope scope = ThresholdScope::Genome;
  std::optional<StoppedRun> stopped;
  bool provisional = false;  // thresholds and p-values from fewer permutations than were asked
  IntervalRule interval;
  bool fixedGenes = false;              // the run held fixed genes: no permutation thresholds
  std::optional<double> fixedGenesLod;  // the LODs shown are conditional on the fixed genes
  bool chosen = false;                  // --chr chose the groups shown
  bool markerNames = false;             // the markers have names (from the marker table)
  size_t scannedGroups = 0;             // in the whole result file
  std::vector<GroupReport> groups;      // the shown scanned groups, in the result file's order
  std::vector<FixedGroup> fixed;        // the shown groups that hold fixed genes
  std::vector<int> unscanned;           // other shown groups of the map without a scan (a run cut short), with a map

  // "genome-wide" or "over the chosen chromosomes".
  const char* ScopeText() const;
  size_t PositionCount() const;
};

// The interval's name as the summary, the picture and the tables give it:
// "1.5-LOD support interval", "1.5-LOD interval (lodint)", "95% Bayes credible interval".
std::string IntervalName(const IntervalRule& rule);

// `map` may be null; when given it has been checked against the result file (and the
// facts' manifest against it). `names` holds the markers' names (marker k at index k-1),
// or is empty. The result file's LODs are those to show (already conditional on fixed
// genes where the facts say so).
Analysis Analyse(const ResultFile& result, const MarkerMap* map, const std::vector<std::string>& names,
                 const RunFacts& facts, const ReportChoices& choices = {});
Analysis Analyse(const ResultFile& result, const MarkerMap* map, const std::vector<std::string>& names);
Analysis Analyse(const ResultFile& result, const MarkerMap* map);

}  // namespace lodscan::report_tool
