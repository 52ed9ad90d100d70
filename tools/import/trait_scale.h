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

// The transformed values' mean, variance and range (lodscan::TransformedTrait); the values
// as the program reads them, every one at or above 0.
TraitScale ScaleOf(const std::vector<double>& values);

}  // namespace lodscan::import
