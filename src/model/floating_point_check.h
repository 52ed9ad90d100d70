// The floating-point environment the likelihood's bounds assume, checked once at the start of a run.
#pragma once

namespace lodscan {

// Null when the environment rounds to nearest and long double keeps a 64-bit mantissa;
// otherwise what is wrong, for the report that ends the run.
const char* FloatingPointProblem();

}  // namespace lodscan
