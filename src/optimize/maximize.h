// Bounded derivative-free pattern search that maximizes the objective over the parameter table.
#pragma once

#include <cstdint>

namespace lodscan {

inline constexpr double EPSGAIN = 1.000000013351432E-10;   // 1.0E-10 as a 4-byte real
inline constexpr double CONTRACT = 0.5;
inline constexpr double RELTOL = 9.999999747378752E-05;    // 1.0E-4 as a 4-byte real
inline constexpr int32_t MAXCYCLE = 500;

// The objective evaluates at the run state's X and stores its value in `value`.
using Objective = void (*)(double& value);

// Moves X and STEP of the run state toward a maximum of the objective; counts cycles
// in ITER. Overwrites npar with 0 (infeasible start) or -npar (npar above 30).
void Maximize(int32_t& npar, double epsgain, double contract, double reltol, int32_t maxcycle,
              Objective objective);

}  // namespace lodscan
