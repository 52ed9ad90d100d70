// The fixed transformation of the analysed trait: a Box-Cox power, then a fixed standardisation.
#include "run/trait_transform.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "report/run_end.h"
#include "run/trait_resolution.h"

namespace lodscan {

namespace {

// The message names the individual and, through %.17g, the value exactly; MathError is given it
// and this function does not return.
[[noreturn]] void TransformError(const char* what, int32_t itrait, int32_t i, double y) {
  char description[160];
  std::snprintf(description, sizeof description, "%s: trait %d of individual %d is %.17g",
                what, static_cast<int>(itrait), static_cast<int>(i), y);
  MathError(description);
}

// Each step is worked with a 64-bit mantissa and rounded when it is stored.
double PowerStep(double y) {
  // The power and the scaling are done in long double and rounded to double once, on return.
  const long double powered = std::pow(static_cast<long double>(y), static_cast<long double>(TRANS_LAMBDA));
  return static_cast<double>((powered - 1.0L) * static_cast<long double>(TRANS_RLAMBDA));
}

double StandardiseStep(double y) {
  return static_cast<double>((static_cast<long double>(y) - static_cast<long double>(TRANS_MEAN)) *
                             static_cast<long double>(TRANS_RSD));
}

}  // namespace

double TransformedTrait(double y) {
  // A negative value has no real power, so it gives NaN before pow is reached.
  if (y < 0.0) return std::nan("");
  return StandardiseStep(PowerStep(y));
}

// The steps are undone in reverse: dividing by TRANS_RSD and adding TRANS_MEAN recovers the
// Box-Cox value, and 1 + that x TRANS_LAMBDA recovers y^TRANS_LAMBDA. Because the forward path
// rounds twice and this one once, a round trip agrees only to a few last-place units.
double UntransformedTrait(double t) {
  const long double boxCox = static_cast<long double>(t) / static_cast<long double>(TRANS_RSD) +
                             static_cast<long double>(TRANS_MEAN);
  const long double powered = 1.0L + boxCox * static_cast<long double>(TRANS_LAMBDA);
  // A negative or NaN power has no real root, so it gives NaN; that happens below
  // TransformedTrait(0).
  if (!(powered >= 0.0L)) return std::nan("");
  return static_cast<double>(std::pow(powered, 1.0L / static_cast<long double>(TRANS_LAMBDA)));
}

// Y is overwritten in place, so a second call would transform values that are already transformed.
// Each negative is reported before its transformation is tried, and an overflow is caught as a
// non-finite result.
void TransformTrait(Output& out, RunInputs& in) {
  std::vector<double> measured, values;
  for (int32_t i = 1; i <= IndividualsInTable(in); ++i) {
    double& y = in.Y[i][in.ITRAIT];
    if (y < 0.0) TransformError("negative number raised to a real power", in.ITRAIT, i, y);
    measured.push_back(y);
    const double transformed = TransformedTrait(y);
    if (!std::isfinite(transformed)) TransformError("overflow in the trait transformation", in.ITRAIT, i, y);
    values.push_back(transformed);
    y = transformed;
  }
  WarnIfTraitUnresolved(out, in, measured, values);
}

}  // namespace lodscan

namespace lodscan {

// `values` is indexed from 1 like Y and must hold at least NIND + 1 entries. Each value as read is
// copied into `measured` before it is overwritten, so the warning compares the values as read with
// the new ones.
void TakeTransformedTrait(Output& out, RunInputs& in, const std::vector<double>& values) {
  std::vector<double> measured, transformed;
  for (int32_t i = 1; i <= IndividualsInTable(in); ++i) {
    double& y = in.Y[i][in.ITRAIT];
    measured.push_back(y);
    transformed.push_back(values[static_cast<std::size_t>(i)]);
    y = values[static_cast<std::size_t>(i)];
  }
  WarnIfTraitUnresolved(out, in, measured, transformed);
}

}  // namespace lodscan
