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
//   profile.tsv       group label position lod chromosome   (the shown groups)
//   peaks.tsv         group label lod position marker marker_position nearest_marker
//                     interval_from interval_to p_value significant labelled chromosome
//                     interval p_over provisional conditional
//   thresholds.tsv    alpha lod permutations least_permutations over provisional
//   permutations.tsv  permutation max_lod
// p_over and over: "genome" or "chosen chromosomes" (the folder holds a subset);
// provisional: from a run stopped before its last permutation; conditional: the LODs
// are given the fixed genes.
std::string ProfileTable(const Analysis& analysis);
std::string PeakTable(const Analysis& analysis);
std::string ThresholdTable(const Analysis& analysis);
std::string PermutationTable(const ResultFile& result);

// Writes the four tables into `dir` (made when missing; its parent must exist), each
// file whole or not at all.
void WriteResultTables(const std::filesystem::path& dir, const ResultFile& result, const Analysis& analysis);

}  // namespace lodscan::report_tool
