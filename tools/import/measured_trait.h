// The traits written as measured: values the program's fixed transformation turns into the traits standardised.
#pragma once

#include <vector>

namespace lodscan::import {

// Decimals of the values written: they lie between about 9 and 30, so 14 decimals give
// the 16 significant digits the program's writer keeps.
inline constexpr int MEASURED_DECIMALS = 14;

struct MeasuredTrait {
  std::vector<double> analysed;  // what the program's transformation must give: z + shift (NaN where missing)
  std::vector<double> written;   // UntransformedTrait of each, the values for the data file (NaN where missing)
  double scale = 0.0;            // back to the scale measured: y = offset + scale x analysed
  double offset = 0.0;           // (scale: the standard deviation; offset: mean - sd x shift)
};

// For each trait, z = (y - mean) / sd (over its n values that are not NaN) for each value
// y, all shifted up alike where needed so that the smallest of all lies half-way between 0
// and the bottom of the transformation's range (-2.77, the image of 0): every value then
// has an inverse well inside the domain, away from the bend near 0, and every trait is
// analysed with mean `shift` and variance 1, so one parameter file serves them all. A
// linear change of scale leaves every LOD of the model as it is. The values of a trait must
// not all be equal.
std::vector<MeasuredTrait> MeasuredTraitValues(const std::vector<std::vector<double>>& measured);

}  // namespace lodscan::import
