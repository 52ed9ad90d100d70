// The tables of a run of several traits: each trait's peaks with their intervals, and the permutation maxima.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/run_inputs.h"
#include "run/scan_plan.h"
#include "run/trait_analysis.h"

namespace lodscan {

inline constexpr char PEAKS_HEADER[] = "trait\ttrait_index\tgroup\tlabel\tpos_cM\tmarker\tlod\tlo_cM\thi_cM\n";

// The drop below a group's peak that ends its interval, in LOD.
inline constexpr double INTERVAL_DROP = 1.5;

// A value as the result file's field of `decimals` decimals writes it (rounded as there),
// without the leading blanks and with a 0 before a leading point ("0.61853", "-0.50000");
// a value too large for the field is written with more digits.
std::string WrittenValue(double value, int decimals);

// A group's peak and interval from its positions' LODs: the peak is the first position of
// the largest LOD as the result file writes it (in its units of 0.00001); the interval runs
// from the peak out on either side to the first position whose LOD lies INTERVAL_DROP or
// more below the peak's, else to the group's first or last position. Indices within the
// group; the group has positions.
struct GroupPeakIndex {
  std::size_t peak = 0;
  std::size_t low = 0;
  std::size_t high = 0;
};
GroupPeakIndex PeakOfGroup(const std::vector<double>& lods);

// What names a trait's rows: the trait's name and column, the groups' labels (index g) and
// the markers' names (index k, empty: its number).
struct PeakNames {
  std::vector<std::string> groupLabel;
  std::vector<std::string> markerName;
};

// The rows of trait column `t` named `name`: one per scanned group whose peak LOD, as
// written, is at or above `minLod`. `lods` holds every scan position's LOD in the plan's
// order; a position that was not fitted holds -infinity, and PeakOfGroup's rules must not
// need it (the passing over of positions guarantees so).
std::string PeakRows(const ScanPlan& plan, const std::vector<double>& lods, int32_t t, const std::string& name,
                     const PeakNames& names, double minLod);

// The maxima table: a header of "permutation" and the traits' names, then one row per
// permutation k with each trait's maximum LOD of permutation k as its line writes it.
std::string MaximaTableText(const std::vector<std::string>& traitNames,
                            const std::vector<std::vector<double>>& maxima);

}  // namespace lodscan
