// The normal density of a residual and the constants of its log10 form.
#include <cmath>

#include "model/normal_density.h"

namespace lodscan {

namespace {

// C = 1 / sqrt(V × 6.283184051513672), formed with a 64-bit mantissa and held as an 8-byte real.
double DensityScale(double v) {
  const long double c = 1.0L / std::sqrt(static_cast<long double>(v) *
                                         static_cast<long double>(TWO_PI_4BYTE));
  return static_cast<double>(c);
}

}  // namespace

Log10Density Log10DensityFor(double v) {
  const long double c = DensityScale(v);
  return {static_cast<long double>(v) * 2.0L, std::log10(c)};
}


}  // namespace lodscan
