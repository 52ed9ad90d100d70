// The fixed transformation of the analysed trait: a Box-Cox power, then a fixed standardisation.
#pragma once

#include "core/run_inputs.h"

namespace lodscan {

inline constexpr double TRANS_LAMBDA = 2.446638584136963;     // 2.4466386 as a 4-byte real
inline constexpr double TRANS_RLAMBDA = 0.40872403733171075;  // 1 / TRANS_LAMBDA
inline constexpr double TRANS_MEAN = 176.2649688720703;       // 176.26497 as a 4-byte real
inline constexpr double TRANS_RSD = 0.015677912858712607;

// Y(i, ITRAIT) for i = 1..NIND: (y^TRANS_LAMBDA - 1) x TRANS_RLAMBDA, stored, then
// (y - TRANS_MEAN) x TRANS_RSD, stored. A negative value (no real power) or a result too
// large for an 8-byte real ends the run with a floating-point error report.
void TransformTrait(RunInputs& in);

}  // namespace lodscan
