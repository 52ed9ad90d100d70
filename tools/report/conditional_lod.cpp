// LOD scores conditional on a run's fixed genes, as R/qtl's addqtl gives them.
#include "report/conditional_lod.h"

#include <fmt/format.h>

#include <cmath>

#include "common/tool_error.h"

namespace lodscan::report_tool {

namespace {

// Far beyond any LOD a cross of the program's size can give; its units still fit a long long.
constexpr double MAX_FIXED_GENES_LOD = 1e9;

long long Units(double lod) { return std::llround(lod * 1e5); }
double FromUnits(long long units) { return static_cast<double>(units) / 1e5; }

}  // namespace

std::optional<double> FixedGenesLod(const ResultFile& result, const RunRecord& record) {
  if (record.fixedGenes.empty() || !record.fixedGenesLikelihood) return std::nullopt;
  if (!result.nullLikelihood) {
    throw toolkit::ToolError(toolkit::Place{result.file, 1},
                             "the log10 likelihood without a QTL (columns 6-21) is not a number: the LODs "
                             "cannot be given conditional on the fixed genes of " + record.file);
  }
  const double lod = *record.fixedGenesLikelihood - *result.nullLikelihood;
  if (std::fabs(lod) > MAX_FIXED_GENES_LOD) {
    throw toolkit::ToolError(toolkit::Place{record.file}, fmt::format("the fixed genes' LOD over no QTL would be {}: "
                                                                      "is it the run record of {}?", lod, result.file));
  }
  return FromUnits(Units(lod));
}

void SubtractLod(ResultFile& result, double lod) {
  const long long units = Units(lod);
  for (GroupScan& g : result.groups)
    for (ScanPoint& p : g.points) p.lod = FromUnits(Units(p.lod) - units);
  if (result.hasMaximum) result.maximumLod = FromUnits(Units(result.maximumLod) - units);
}

}  // namespace lodscan::report_tool
