// An upper bound on the log10 likelihood that any parameter vector reaches at one scan position.
#pragma once

#include <cstdint>

#include "model/position_groups.h"

namespace lodscan {

// The last steps of every position's bound, the same for all positions and orders of a
// trait's values: from a proven lower bound `least` on the least-squares residual sum of
// squares over the position's span to a bound on the exact log10 likelihood, widened for the
// exact evaluation's roundings and the expected values' distance from the span
// (docs/position-bound.md).
struct BoundChain {
  long double n = 0.0L;
  long double D = 0.0L;         // the exact evaluation's roundings, relative
  long double logScale = 0.0L;  // (1 - D) K' / n
  long double eta = 0.0L;       // the expected values' distance from the columns' span
};

BoundChain ChainOf(const BoundColumns& columns, int32_t n);

// The bound for a position whose least-squares residual sum of squares is at least `least`:
// +infinity when none can be proven. Decreasing in `least` in real arithmetic.
double BoundFromLeast(long double least, const BoundChain& chain);

// A value S such that every position whose least-squares residual sum of squares is at least S
// has a bound below `value` (BoundFromLeast(S) < value is checked); +infinity when none is
// found. One logarithm and a few checks: the pass-over decisions compare positions' `least`
// with it instead of taking a logarithm per position.
long double LeastBelowValue(double value, const BoundChain& chain);

// The bound of one position for trait(1..n) from the groups' sums of the trait formed afresh
// with 64-bit mantissas: O(n + groups), the plain path the bounds of a batch are checked
// against. +infinity when none can be proven.
double PositionBound(const PositionGroups& pos, const BoundColumns& columns, const double* trait, int32_t n);

}  // namespace lodscan
