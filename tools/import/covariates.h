// The covariates of the kept individuals: numeric or two-level, and the values written for them.
#pragma once

#include "import/cross.h"

namespace lodscan::import {

// Numbers a numeric covariate may hold: larger ones are not measurements the model's
// coefficients can be fitted to in the data file's fields.
inline constexpr double COVARIATE_LIMIT = 1e12;

// Tells each covariate's kind from the cells of the kept individuals (Individual::levels):
// numeric when every cell is a number, else two-level (0 for the level met first in the
// file, Covariate::firstMet); fills each individual's values. A
// covariate with a single value, one with more than two levels that are not all numbers,
// and a number beyond COVARIATE_LIMIT end the import with the place of the cell.
void ResolveCovariates(Cross& cross);

}  // namespace lodscan::import
