// How an effect on the analysed trait's scale reads on the trait's own scale, from the folder manifest.
#pragma once

#include <string>

namespace lodscan {

// The scale an effect is given on: the trait as measured, its log10 (a trait imported
// with a log transformation), or the analysed scale itself (no factor known).
enum class EffectScale { Analysed, Measured, Log10 };

// The name written for the scale: "analysed", "measured", "log10".
const char* EffectScaleName(EffectScale scale);

// measured = offset + factor x analysed, so a difference on the analysed scale is factor
// times as large on the scale named; `unit` is the trait's unit of measurement when the
// folder manifest gives one (empty otherwise).
struct TraitScale {
  EffectScale scale = EffectScale::Analysed;
  double factor = 1.0;
  std::string unit;
};

}  // namespace lodscan
