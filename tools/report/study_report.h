// The report of a run of many traits: the study's summary, tables and map, or one trait's profile (--trait).
#pragma once

#include <ostream>
#include <string>

#include "report/recorded_run.h"
#include "report/report_inputs.h"
#include "report/report_options.h"

namespace lodscan::report_tool {

// A run of many traits: its record has a `traits` row; without a record, NAME.peaks.tsv
// lies beside the result file's name.
bool IsStudy(const std::string& resultFile, const RunRecord& record);

// Reads the run's peaks table, its maxima table (when there is one), the folder manifest,
// the marker map and --trait-positions; writes the map (`in.picture`), the tables (--tsv)
// and the summary to `out`. With --trait NAME: that trait's profile NAME.trait-T.res as a
// one-trait report, its permutations the trait's column of maxima.
void ReportStudy(const ReportOptions& options, const ReportInputs& in, const RunRecord& record, std::ostream& out);

// "out/x.res" and trait column 12 give "out/x.trait-12.res".
std::string TraitProfileBeside(const std::string& resultFile, int64_t column);

}  // namespace lodscan::report_tool
