// The main line of a run: inputs, trait transformation, fits, scan and permutation test.
#pragma once

namespace lodscan {

// Runs the whole program with the command-line arguments; returns the exit status.
int RunProgram(int argc, char** argv);

}  // namespace lodscan
