// The main line of a run: inputs, trait transformation, fits, scan and permutation test.
#pragma once

#include "core/run_inputs.h"

namespace lodscan {

// The input stage of a run: the control, data and parameter files read and checked, the
// trait transformed, the scan step asked and the result file opened.
void ReadRunInputs(RunInputs& in);

// Runs the whole program with the command-line arguments; returns the exit status.
int RunProgram(int argc, char** argv);

}  // namespace lodscan
