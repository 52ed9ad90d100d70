// The report of one trait's result file: its summary, tables and LOD profile picture.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "report/recorded_run.h"
#include "report/report_options.h"

namespace lodscan::report_tool {

struct TraitRun {
  std::string resultFile;
  std::string dataFile;  // empty: no marker map
  std::string picture;
  RunRecord record;      // not Present: the run has no record
  std::string title;     // empty: from the data file's title line
  // One trait of a run of many: its column of the run's permutation maxima (null: none),
  // and the table it comes from.
  const std::vector<double>* studyMaxima = nullptr;
  std::string maximaFile;
};

// Reads the result file (and the marker map, the marker names, the folder manifest and
// the effects table beside them), checks them against each other and the record, writes
// the picture and the tables (--tsv) and the summary to `out`. A study's maxima stand for
// the permutation lines of a result file without them; where it has them, they must be the
// same numbers (else a ToolError naming the result file).
void ReportTrait(const ReportOptions& options, const TraitRun& run, std::ostream& out);

}  // namespace lodscan::report_tool
