// Individuals without a value of the analysed trait, left out of the run as if the data file did not hold them.
#pragma once

#include <cstdint>

#include "core/run_inputs.h"
#include "input/input_session.h"

namespace lodscan {

// Removes every individual whose value of trait ITRAIT is missing (NA in the data file, a
// NaN in Y): the rows after it move up, in file order, with all their traits and genotype
// codes, NIND counts those left, and the rows freed are zeroed. Returns the number removed.
// When no individual is left the run stops with
// " NO INDIVIDUAL HAS A VALUE OF TRAIT t IN DATA FILE name".
int32_t DropMissingTrait(InputSession& session, RunInputs& in);

// Stops the run when an individual with a value of trait ITRAIT has no value (NA) of one of
// the covariates: the fits have no expected value for it. The message names the data file,
// the individual's record and the covariate.
void RefuseMissingCovariates(InputSession& session, const RunInputs& in);

}  // namespace lodscan
