// The fixed transformation of the analysed trait: a Box-Cox power, then a fixed standardisation.
#pragma once

#include <vector>

#include "core/run_inputs.h"
#include "report/console.h"

namespace lodscan {

inline constexpr double TRANS_LAMBDA = 2.446638584136963;     // 2.4466386 as a 4-byte real
inline constexpr double TRANS_RLAMBDA = 0.40872403733171075;  // 1 / TRANS_LAMBDA
inline constexpr double TRANS_MEAN = 176.2649688720703;       // 176.26497 as a 4-byte real
inline constexpr double TRANS_RSD = 0.015677912858712607;

// One value transformed: (y^TRANS_LAMBDA - 1) x TRANS_RLAMBDA, stored as an 8-byte real,
// then (that - TRANS_MEAN) x TRANS_RSD, stored; each step worked with a 64-bit mantissa.
// Not a number for y below 0 (no real power); infinite when the power overflows.
double TransformedTrait(double y);

// The value whose transformation is t, for t at or above TransformedTrait(0): the
// transformation undone in extended precision and rounded once. TransformedTrait of the
// result is t to within a few units of t's last place. Not a number below that domain.
double UntransformedTrait(double t);

// Y(i, ITRAIT) for i = 1..NIND becomes TransformedTrait(Y(i, ITRAIT)). A negative value (no
// real power) or a result too large for an 8-byte real ends the run with a floating-point
// error report. A trait the class means can no longer resolve afterwards is warned of on
// standard error (trait_resolution.h).
void TransformTrait(Output& out, RunInputs& in);

// The same with the values transformed already: values(i) = TransformedTrait(Y(i, ITRAIT)),
// each finite, for i = 1..NIND (values(0) unused).
void TakeTransformedTrait(Output& out, RunInputs& in, const std::vector<double>& values);

}  // namespace lodscan
