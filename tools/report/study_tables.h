// A run of many traits as tab-separated tables for the next program: the peaks shown and every trait's thresholds.
#pragma once

#include <filesystem>
#include <string>

#include "report/study.h"

namespace lodscan::report_tool {

// Each table: a header line, then one line per row, LF-ended; NA for a value the run does
// not give; TRUE/FALSE; no quotes (a double quote in a name becomes ').
//   study_peaks.tsv       trait trait_index group label pos_cM marker lod lo_cM hi_cM
//                         p_value threshold significant p_over provisional
//                         trait_chromosome trait_cM cis
//                         (the peaks shown: the significant ones, every row when not tested)
//   study_thresholds.tsv  trait trait_index alpha lod permutations least_permutations over
//                         provisional   (each trait at each --alpha level)
std::string StudyPeakTable(const Study& study);
std::string StudyThresholdTable(const Study& study);

inline constexpr char STUDY_PEAKS_TABLE[] = "study_peaks.tsv";
inline constexpr char STUDY_THRESHOLDS_TABLE[] = "study_thresholds.tsv";

// Writes both tables into `dir` (made when missing; its parent must exist), each whole or not at all.
void WriteStudyTables(const std::filesystem::path& dir, const Study& study);

}  // namespace lodscan::report_tool
