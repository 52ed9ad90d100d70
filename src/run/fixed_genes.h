// The run's fixed genes: from --fix or from the control file, named, with the parameters they need.
#pragma once

#include <string>
#include <vector>

#include "core/run_inputs.h"
#include "input/input_session.h"
#include "run/run_options.h"

namespace lodscan {

// Places the genes of --fix in the run (NFIX, FIXGRP, FIXPOS, their names, fixedByOption),
// once the three files are read, and sets the parameter table for them: each fixed gene's
// effect (parameter 2, and 3 with two genes) free from 0 with the file's step and bounds,
// the interactions (5-8) and, with one fixed gene, the scanning gene's second effect
// (parameter 3) held at 0. A label that names no group or several, a position outside its
// group's markers, the same place twice, an effect whose bounds do not hold 0 strictly
// inside or whose step is 0, and a parameter tied to one of those set end the run with
// exit status 2 and a message on standard error that names the --fix and the fault.
void PlaceFixOption(InputSession& session, const std::vector<FixedGeneOption>& fix, RunInputs& in);

// The control file's fixed genes are named; a gene whose effect is held at 0 (its own tie,
// not free, starting at 0) gets a warning on standard error: fixing it changes nothing.
void NameControlFileGenes(InputSession& session, RunInputs& in);

// A run with fixed genes from the control file and --permutations N above 0 ends with exit
// status 2 and a message on standard error (there is no permutation test with fixed genes).
void RefusePermutationsWithFixedGenes(const RunInputs& in, const RunOptions& options);

}  // namespace lodscan
