// How an effect on the analysed trait's scale reads on the trait's own scale, from the folder manifest.
#include "core/trait_scale.h"

namespace lodscan {

const char* EffectScaleName(EffectScale scale) {
  switch (scale) {
    case EffectScale::Measured:
      return "measured";
    case EffectScale::Log10:
      return "log10";
    case EffectScale::Analysed:
      break;
  }
  return "analysed";
}

}  // namespace lodscan
