// The effects table lodscan writes beside its result file (NAME.effects.tsv): each scanned group's genotype effect at its peak.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/result_file.h"

namespace lodscan::report_tool {

struct PeakEffect {
  int group = 0;
  double position = 0.0;  // cM, as lodscan scanned it
  long line = 0;
  std::optional<double> effect;             // genotype 1 less the other, on `scale`
  std::optional<double> standardError;
  std::optional<double> varianceExplained;  // % of the trait's variance the model at the peak explains
  std::string scale;                        // measured, log10 or analysed
  std::string unit;                         // the trait's unit of measurement; empty when the folder gives none
};

struct EffectsTable {
  std::string file;  // empty: no table (a run of an older lodscan, or one that stopped in its scan)
  std::vector<PeakEffect> rows;

  bool Present() const { return !file.empty(); }
  // The row of a group; null when there is none.
  const PeakEffect* Of(int group) const;
};

// NAME.effects.tsv beside the result file ("out/x.res" gives "out/x.effects.tsv").
std::string EffectsTableBeside(const std::string& resultFile);

// Reads the effects table of a result file when there is one (else a table that is not
// Present). Its columns are found by the names of its header line (columns it does not know
// are passed over); a table that is there but broken (a column missing, a row with another
// number of cells, a number that is not one, a scale other than measured, log10 and
// analysed, a group twice) is a ToolError naming the file and the line.
EffectsTable ReadEffectsTable(const std::string& resultFile);
EffectsTable ReadEffectsTableFile(const std::string& file);

// A table of another run than the result file's is a ToolError naming the table: a group the
// result file does not scan, a scanned group without its row (for a scan that ended), or a
// row whose position is not its group's peak in the result file.
void CheckEffectsAgainstResult(const EffectsTable& effects, const ResultFile& result);

}  // namespace lodscan::report_tool
