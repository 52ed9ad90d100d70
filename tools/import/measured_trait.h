// The trait written for --transform none: values that the program's fixed transformation turns into the trait as measured, standardised.
#pragma once

#include <vector>

namespace lodscan::import {

// Decimals of the values written: they lie between about 9 and 30, so 14 decimals give
// the 16 significant digits the program's writer keeps.
inline constexpr int MEASURED_DECIMALS = 14;

struct MeasuredTrait {
  std::vector<double> analysed;  // what the program's transformation must give: z + shift
  std::vector<double> written;   // UntransformedTrait of each, the values for the data file
  double scale = 0.0;            // back to the scale measured: y = offset + scale x analysed
  double offset = 0.0;           // (scale: the standard deviation; offset: mean - sd x shift)
};

// z = (y - mean) / sd (over n) for each measured value y, shifted up where needed so that
// the smallest lies half-way between 0 and the bottom of the transformation's range
// (-2.77, the image of 0): every value then has an inverse well inside the domain, away
// from the bend near 0. A linear change of scale leaves every LOD of the model as it is.
// The measured values must not all be equal.
MeasuredTrait MeasuredTraitValues(const std::vector<double>& measured);

}  // namespace lodscan::import
