// LOD scores conditional on a run's fixed genes, as R/qtl's addqtl gives them.
#pragma once

#include <optional>

#include "report/result_file.h"
#include "report/recorded_run.h"

namespace lodscan::report_tool {

// With fixed genes the result file's LOD at a position is LH - LH0: the model with the
// fixed genes and the scanned gene against no QTL. The fixed genes' own share is
// fixed_genes_lh - LH0 (the run record's likelihood of the fixed genes alone, less LH0
// of the result file's first line), rounded to the file's five decimals. None when the
// record holds no fixed genes or no fixed_genes_lh (the run stopped before that fit).
// A result file whose first line gives no LH0 then is a ToolError naming that line.
std::optional<double> FixedGenesLod(const ResultFile& result, const RunRecord& record);

// Takes `lod` off every position's LOD and the MAX.LOD line's: LH - fixed_genes_lh, the
// LOD of the scanned gene given the fixed genes. Values stay on the file's five decimals.
void SubtractLod(ResultFile& result, double lod);

}  // namespace lodscan::report_tool
