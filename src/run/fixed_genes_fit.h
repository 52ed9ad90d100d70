// The model with the fixed genes alone: what the conditional LODs of a scan with fixed genes are measured from.
#pragma once

#include <optional>

#include "core/run_inputs.h"
#include "model/fit_state.h"

namespace lodscan {

// The log10 likelihood of the model with the fixed genes and no scanned gene: the scanning
// gene's effects and interactions (gene_parameters.h) held at 0 and its slots placed at
// the first fixed gene, every other parameter as the scan's fits start it. The fit has its
// own state and hands nothing on; the parameter table is put back before it returns. None
// without fixed genes, or when the fit cannot be made (a fixed gene outside its group's
// markers, a start the model cannot evaluate, a search beyond 8-byte reals).
std::optional<double> FixedGenesAloneLH(RunInputs& in, LikelihoodMode mode);

}  // namespace lodscan
