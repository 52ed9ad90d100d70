// The analysed trait on the scale the program fits it: its fixed transformation, mean and variance.
#pragma once

#include <vector>

namespace lodscan::import {

struct TraitScale {
  double mean = 0.0;
  double variance = 0.0;  // over n, as the fit without QTL finds it
  double low = 0.0;       // smallest and largest transformed value
  double high = 0.0;
};

// The value as the program transforms it, each step rounded to an 8-byte real as the
// program stores it. y must not be below 0; the result is not finite when y is too large.
double TransformedTrait(double y);

// The transformed values' mean, variance and range; the values as the program reads them.
TraitScale ScaleOf(const std::vector<double>& values);

}  // namespace lodscan::import
