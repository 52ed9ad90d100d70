// The parameter file: the model's parameters with start values, steps, bounds, flags and ties.
#pragma once

#include <cstdint>

#include "core/run_inputs.h"
#include "input/input_session.h"

namespace lodscan {

// The variance of the trait model is parameter 9, so a usable file lists at least nine.
inline constexpr int VARIANCE_PARAMETER = 9;

// Default step factor: the 4-byte real value of 0.1, widened.
inline constexpr double DEFAULT_STEP_FACTOR = 0.10000000149011612;

// Whether the start value of parameter h lies outside its bounds: a free parameter must
// start strictly inside them, a held one (FREE = 0) may start on a bound.
bool StartOutOfBounds(const RunInputs& in, int32_t h);

// Opens PARFILE and reads NPAR and the parameter table, taking XSAVE and STEPSAVE as each
// line is read and testing each line's bounds; after closing the file, a step of 0 becomes
// the default step (GR - GL) x 0.1. A failed test writes its message and stops the run.
void ReadParameterFile(InputSession& session, RunInputs& in);

}  // namespace lodscan
