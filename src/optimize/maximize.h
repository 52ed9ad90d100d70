// Bounded derivative-free pattern search that maximizes an objective over a parameter point.
#pragma once

#include <cstdint>
#include <optional>

#include "core/function_ref.h"
#include "core/judged_value.h"
#include "core/parameter_point.h"

namespace lodscan {

inline constexpr double EPSGAIN = 1.000000013351432E-10;   // 1.0E-10 as a 4-byte real
inline constexpr double CONTRACT = 0.5;
inline constexpr double RELTOL = 9.999999747378752E-05;    // 1.0E-4 as a 4-byte real
inline constexpr int32_t MAXCYCLE = 500;

// The settings every search of a run passes.
struct SearchSettings {
  double EPSGAIN = lodscan::EPSGAIN;
  double CONTRACT = lodscan::CONTRACT;
  double RELTOL = lodscan::RELTOL;
  int32_t MAXCYCLE = lodscan::MAXCYCLE;
};

// What the search may move: parameters 1..NPAR, those whose FREE flag is not 0 (read at
// every use), the pattern move kept within GL and GR. NFREE is the count of free flags that
// the convergence test must reach, taken at entry (FREE(1) + ... + FREE(NPAR) as they stand).
struct SearchSpace {
  int32_t NPAR;
  const int32_t* FREE;
  const double* GL;
  const double* GR;
  int64_t NFREE;
};

// The objective evaluates at the point's X (it may rewrite X of tied parameters) and
// returns its value, exact (bound 0) or within a bound of the exact one.
using Objective = FunctionRef<JudgedValue(ParameterPoint&)>;

// The exact value at parameter values x as they were before an evaluation: the search
// asks for it only where a comparison of two values cannot be decided from their bounds.
using ExactObjective = FunctionRef<double(const double* x)>;

// Told the parameter values of points whose exact values the search is about to ask for,
// the objective may make them together (their values stay what ExactObjective gives).
using ExactAhead = FunctionRef<void(const double* const* xs, int32_t count)>;

// The most points the search names ahead at once.
inline constexpr int32_t EXACT_AHEAD = 2;

enum class SearchEnd {
  NoParameters,     // NPAR at most 0: nothing evaluated or changed
  TooMany,          // NPAR above 30: nothing evaluated; the count becomes -NPAR
  InfeasibleStart,  // the start value is at or below the infeasible value; the count becomes 0
  Finished,         // the gain or the steps became small
  CycleLimit,       // ITER passed MAXCYCLE
  Overflow,         // a parameter value or step left the range of 8-byte reals
};

// How a search's comparisons were decided: evaluations of the objective, comparisons of
// values of which at least one had a bound, and exact values asked for where the bounds
// could not decide.
struct SearchCounts {
  int64_t evaluations;
  int64_t boundedComparisons;
  int64_t exactValues;
};

struct SearchResult {
  SearchEnd end;
  int32_t NPAR;  // the parameter count as the search leaves it
  SearchCounts counts;
};

// Moves X and STEP of the point toward a maximum of the objective and counts the cycles
// in its ITER. Every comparison of two values is decided as the comparison of their exact
// values would be, so the search takes the same path whatever the bounds are.
// `ahead`, when given, is told in a line search whose comparison cannot be decided from the
// bounds the trial point and the points the next contractions would try.
SearchResult Maximize(const SearchSettings& settings, const SearchSpace& space, ParameterPoint& point,
                      Objective objective, ExactObjective exact, std::optional<ExactAhead> ahead = std::nullopt);

}  // namespace lodscan
