// The values that mark an infeasible parameter vector, shared by the model and the search.
#pragma once

namespace lodscan {

// The mapping's answer for a vector it refuses, and the search's value of "no value yet".
inline constexpr double MAP_INFEASIBLE = -999999984306749440.0;  // -1.0E18 as a 4-byte real, widened

// The objective's value of a refused vector; the search treats values at or below it as
// infeasible.
inline constexpr double LOGLIK_INFEASIBLE = -99999998430674944.0;  // -1.0E17 as a 4-byte real, widened

}  // namespace lodscan
