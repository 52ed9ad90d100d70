// The console summary of a run of many traits: counts, the spread of the traits' thresholds, the strongest peaks.
#pragma once

#include <string>

#include "report/study.h"

namespace lodscan::report_tool {

// The summary lists at most this many of the peaks shown, the strongest first.
inline constexpr size_t STRONGEST_PEAKS = 10;

// Plain text of at most 80 characters a line (longer only where a name is wider than its
// column): what the study was made from, the thresholds over its traits (lowest, median,
// highest at each level), how many peaks are significant in how many traits (cis and
// trans with trait positions), and the strongest of them.
std::string FormatStudySummary(const Study& study);

}  // namespace lodscan::report_tool
