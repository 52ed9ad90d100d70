// The model with the fixed genes alone: what the conditional LODs of a scan with fixed genes are measured from.
#include "run/fixed_genes_fit.h"

#include "model/fit_steps.h"
#include "run/gene_parameters.h"
#include "permute/trait_column.h"

namespace lodscan {

std::optional<double> FixedGenesAloneLH(RunInputs& in, LikelihoodMode mode) {
  if (in.NFIX <= 0 || in.NFIX > MAX_FIX) return std::nullopt;
  const SavedParameterTable saved(in);
  for (int32_t h : ScanningGeneParameters(in.NFIX)) {
    if (h <= in.NPAR) HoldParameter(in, h, 0.0);
  }
  NormaliseTies(in);
  const std::unique_ptr<FitState> fit = NewFitState(in, mode);
  const std::shared_ptr<const TraitColumn> y = RealTrait(in);
  const CarriedFit start = StartOfRun(in);
  const FitOutcome alone = FitAtPosition(in, y->TRAIT.data(), in.FIXGRP[1], in.FIXPOS[1], start, *fit);
  if (alone.stop != FitStop::None || alone.carried.NPAR != start.NPAR) return std::nullopt;
  return alone.LH;
}

}  // namespace lodscan
