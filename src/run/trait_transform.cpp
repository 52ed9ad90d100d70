// The fixed transformation of the analysed trait: a Box-Cox power, then a fixed standardisation.
#include "run/trait_transform.h"

#include <cmath>
#include <cstdio>

#include "report/run_end.h"

namespace lodscan {

namespace {

[[noreturn]] void TransformError(const char* what, int32_t itrait, int32_t i, double y) {
  char description[160];
  std::snprintf(description, sizeof description, "%s: trait %d of individual %d is %.17g",
                what, static_cast<int>(itrait), static_cast<int>(i), y);
  MathError(description);
}

// Each step is worked with a 64-bit mantissa and rounded when it is stored.
double PowerStep(int32_t itrait, int32_t i, double y) {
  if (y < 0.0) TransformError("negative number raised to a real power", itrait, i, y);
  const long double powered = std::pow(static_cast<long double>(y), static_cast<long double>(TRANS_LAMBDA));
  const double stored = static_cast<double>((powered - 1.0L) * static_cast<long double>(TRANS_RLAMBDA));
  if (!std::isfinite(stored)) TransformError("overflow in the trait transformation", itrait, i, y);
  return stored;
}

double StandardiseStep(double y) {
  return static_cast<double>((static_cast<long double>(y) - static_cast<long double>(TRANS_MEAN)) *
                             static_cast<long double>(TRANS_RSD));
}

}  // namespace

void TransformTrait(RunInputs& in) {
  for (int32_t i = 1; i <= IndividualsInTable(in); ++i) {
    double& y = in.Y[i][in.ITRAIT];
    y = PowerStep(in.ITRAIT, i, y);
    y = StandardiseStep(y);
  }
}

}  // namespace lodscan
