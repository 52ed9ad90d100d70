// Whether the class means, held as 4-byte reals, can still resolve the analysed trait after its transformation.
#pragma once

#include <string>
#include <vector>

#include "core/run_inputs.h"
#include "report/console.h"

namespace lodscan {

// The rule: the standard deviation of the transformed values must be at least
// RESOLVING_SPACINGS times the spacing of 4-byte reals at the size of the largest
// transformed value. The fits hold the class means as 4-byte reals, so a class mean
// moves in steps of that spacing; with the spread a thousand steps wide, a mean is
// placed to a thousandth of a standard deviation and the LOD lost to that rounding is
// far below what the result file shows. A spread of a few steps (0.05 +- 0.002 becomes
// about -2.77 +- 4e-7, where the steps are 2.4e-7) leaves every class mean where the
// mean of all is, and every LOD near 0.
inline constexpr double RESOLVING_SPACINGS = 1000.0;

struct TraitSpread {
  double measured = 0.0;     // standard deviation of the values as read (over n)
  double transformed = 0.0;  // the same of their transformations
  double spacing = 0.0;      // of 4-byte reals at the largest transformed size
  bool resolved = true;      // by the rule above; true when the values as read do not vary
};

// The spread of the values as read and after TransformedTrait (every value at or above 0).
TraitSpread SpreadOf(const std::vector<double>& measured);
// The same when the transformed values are at hand, transformed[i] = TransformedTrait(measured[i]).
TraitSpread SpreadOf(const std::vector<double>& measured, const std::vector<double>& transformed);

// Why a trait that is not resolved is lost, and what to do: one sentence beginning with
// `trait` (as "trait 1 of cross.dat"), naming both spreads, the spacing and the remedies.
std::string UnresolvedTraitText(const std::string& trait, const TraitSpread& spread);

// After the transformation of column ITRAIT (measured: its values as read, in order):
// when the trait is not resolved, "warning: " and the text above on standard error.
void WarnIfTraitUnresolved(Output& out, const RunInputs& in, const std::vector<double>& measured);
void WarnIfTraitUnresolved(Output& out, const RunInputs& in, const std::vector<double>& measured,
                           const std::vector<double>& transformed);

}  // namespace lodscan
