// Log10 of the normal density of a residual, formed so that residuals of any size stay finite.
#pragma once

#include <numbers>

namespace lodscan {

inline constexpr double TWO_PI_4BYTE = 6.283184051513672;  // 6.283184 as a 4-byte real, widened

// What one variance V > 0 fixes for every residual of an evaluation: V × 2 and log10(C)
// with C = 1 / sqrt(V × 6.283184051513672), C held as an 8-byte real.
struct Log10Density {
  long double twoV;
  long double log10C;
};

Log10Density Log10DensityFor(double v);

// log10(exp(-(R × R) / (V × 2)) × C), as -(R × R) / (V × 2) × log10(e) + log10(C) with
// 64-bit mantissas throughout: no density is formed, so nothing underflows.
inline long double Log10DensityTerm(const Log10Density& d, double r) {
  const long double rr = static_cast<long double>(r);
  return (-(rr * rr) / d.twoV) * std::numbers::log10e_v<long double> + d.log10C;
}

}  // namespace lodscan
