// A run of many traits as the report shows it: each trait's thresholds, the peaks with their p-values, the significant ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/analysis.h"
#include "report/folder_manifest.h"
#include "report/marker_map.h"
#include "report/maxima_table.h"
#include "report/peaks_table.h"
#include "report/recorded_run.h"
#include "report/thresholds.h"
#include "report/trait_positions.h"

namespace lodscan::report_tool {

// A peak is significant when its LOD reaches its trait's own threshold at this level.
inline constexpr AlphaLevel STUDY_LEVEL{5, 100};
// A peak this near its trait's own position (cM) is a cis peak, however narrow its interval:
// a gene's place on the genetic map is rarely known closer than that.
inline constexpr double CIS_DISTANCE = 5;

struct StudyTrait {
  std::string name;
  int64_t column = 0;                   // the data file's trait column; 0 where no file gives it
  std::optional<size_t> maximaColumn;   // its column of the maxima table (from 0, after `permutation`)
  Thresholds thresholds;                // at the --alpha levels
  std::optional<double> significance;   // its threshold at STUDY_LEVEL
  std::optional<int64_t> individuals;   // from the run record, when some were dropped
  std::optional<TraitPosition> position;  // from --trait-positions
  int positionGroup = 0;                // the group of that position's chromosome; 0: none of the study's
};

// A row of the peaks table with what the report adds.
struct StudyPeakReport {
  size_t row = 0;    // in the peaks table
  size_t trait = 0;  // in Study::traits
  std::optional<double> pValue;
  bool significant = false;  // its LOD reaches the trait's threshold at STUDY_LEVEL
  // With trait positions, for a trait placed on the study's genome: the trait's own
  // position lies on the peak's chromosome, within the peak's interval or CIS_DISTANCE of it.
  std::optional<bool> cis;
};

// One of the genome's groups, with its cM range on the picture's axes.
struct StudyGroup {
  int group = 0;
  std::string caption;  // the chromosome's name, else the data file's label
  double from = 0, to = 0;
  const MapGroup* mapGroup = nullptr;  // with a map
};

enum class StudyTest {
  Tested,              // every trait has its threshold at STUDY_LEVEL
  TooFewPermutations,  // permutations, but fewer than that level needs
  NoPermutations,
};

// The files and choices a study is made from. `map` may be null; `record`, `manifest`
// and `positions` may be absent (not Present, empty file name).
struct StudyFiles {
  std::string resultFile;  // the result file's name the run was given (NAME.res)
  const RunRecord* record = nullptr;
  const FolderManifest* manifest = nullptr;
  const MarkerMap* map = nullptr;
  PeaksTable peaks;
  MaximaTable maxima;
  TraitPositions positions;
};

struct Study {
  StudyFiles files;
  std::vector<StudyTrait> traits;      // in the run's order (by trait column)
  std::vector<StudyPeakReport> rows;   // every row of the peaks table, in its order
  std::vector<size_t> shown;           // of `rows`: the significant ones (every one when not tested), on the chosen groups
  std::vector<StudyGroup> groups;      // the genome's groups in order
  std::vector<int> chosen;             // --chr: the groups shown, ascending; empty: every group
  StudyTest test = StudyTest::NoPermutations;
  size_t permutations = 0;             // per trait
  std::vector<AlphaLevel> alphas;
  ThresholdScope scope = ThresholdScope::Genome;
  std::optional<StoppedRun> stopped;
  bool provisional = false;
  std::optional<double> minLod;        // the run's --min-lod, from its record
  size_t significanceBelowMinLod = 0;  // traits whose threshold at STUDY_LEVEL lies below minLod

  const StudyPeak& Peak(const StudyPeakReport& r) const { return files.peaks.rows[r.row]; }
  const StudyTrait& TraitOf(const StudyPeakReport& r) const { return traits[r.trait]; }
  const StudyGroup* Group(int group) const;
  bool Shown(int group) const;
  // "genome-wide" or "over the chosen chromosomes" (the folder holds a subset).
  const char* ScopeText() const;
};

// Makes the study from its files: the traits from the run record (else the maxima table's
// header, else the peaks table's rows), each trait's thresholds from its own column of
// maxima, each peak's p-value from its trait's maxima. Tables that do not fit the record
// or each other are a ToolError naming the file and the line: a trait of the record
// without its column of maxima or a column of no trait of the record; a peak of a trait
// the run did not analyse or under another name, below the run's --min-lod, or (with a
// map) on a group the data file does not have or under another chromosome's name; a
// number of permutations other than the record asks (fewer are allowed in a run that
// stopped); no maxima table when a complete run asked for permutations.
Study AnalyseStudy(StudyFiles files, const std::vector<int>& chosen, const std::vector<AlphaLevel>& alphas);

}  // namespace lodscan::report_tool
