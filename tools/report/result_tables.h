// The run's results as tab-separated tables for the next program (R's read.delim, pandas).
#pragma once

#include <filesystem>
#include <string>

#include "report/analysis.h"
#include "report/marker_map.h"
#include "report/result_file.h"

namespace lodscan::report_tool {

// Each table: a header line, then one line per row, LF-ended; a value the run does not
// give is NA; yes/no as TRUE/FALSE; no quotes (a double quote in a name becomes ').
//   profile.tsv       group label position lod
//   peaks.tsv         group label lod position marker marker_position nearest_marker
//                     interval_from interval_to p_value significant labelled
//   permutations.tsv  permutation max_lod
std::string ProfileTable(const ResultFile& result, const MarkerMap* map);
std::string PeakTable(const Analysis& analysis);
std::string PermutationTable(const ResultFile& result);

// Writes the three tables into `dir` (made when missing; its parent must exist), each
// file whole or not at all.
void WriteResultTables(const std::filesystem::path& dir, const ResultFile& result, const MarkerMap* map,
                       const Analysis& analysis);

}  // namespace lodscan::report_tool
