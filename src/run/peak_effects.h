// The genotype effect at each scanned group's peak in the trait's units, its standard error and share of variance.
#pragma once

#include <string>
#include <vector>

#include "core/run_inputs.h"
#include "model/effect_regression.h"
#include "run/group_names.h"
#include "run/scan_peaks.h"
#include "permute/trait_column.h"

namespace lodscan {

struct PeakEffect {
  ScanPeak peak;
  std::string chromosome;  // the group's name (the manifest's chromosome, else its label)
  // On the analysed scale: the least squares at the peak on an intercept, the genotype-1
  // probability there, with fixed genes whose effects the fits move theirs, and the covariates' columns.
  EffectFit fit;
  // The percentage of the trait's variance the model at the peak explains, from its LOD:
  // 100 (1 - 10^(-2 LOD / n)).
  double varianceExplained = 0.0;
};

// The effect at each peak, for the trait column y of the real data.
std::vector<PeakEffect> EffectsAtPeaks(const RunInputs& in, const TraitColumn& y, const std::vector<ScanPeak>& peaks,
                                       const GroupNames& names);

// NAME.effects.tsv: a header line, then one row per peak, tab-separated, LF line ends:
// group, chromosome, position (cM), lod, effect and se (on the scale of in.traitScale, its
// factor applied), variance_explained (%), individuals, scale (measured, log10 or
// analysed) and unit (the manifest's unit of the trait, else NA). Numbers are written so
// that they read back to the same 8-byte real; a value there is none of, or one that is not
// finite, is NA.
std::string EffectsTableText(const RunInputs& in, const std::vector<PeakEffect>& effects);

}  // namespace lodscan
