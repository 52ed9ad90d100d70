// The two questions of a run: the scan step and the number of permutations.
#pragma once

#include <cstdint>
#include <optional>

#include "core/run_inputs.h"
#include "input/input_session.h"

namespace lodscan {

// Asks for SCANSTEP until the answer can move the scan forward: a step of 0 or below, or
// one too small to change a scan position, would never reach the end of a group. Such an
// answer is refused with a message and the question is asked again; so is a step that
// gives more than MAX_SCAN_POSITIONS positions (scan_position_count.h).
// With `given` (from the command line) the question is shown and answered by it, as by an
// answer from a file; an answer it refuses ends the run with EXIT_COMMAND_LINE after the
// refusal and the stop line, since asking again could not change it.
void AskScanStep(InputSession& session, std::optional<double> given, RunInputs& in);

// Asks for the number of permutations NPERM and returns the answer (0: no permutation
// test). A negative answer is refused with a message and the question is asked again;
// `given` answers it as above.
int32_t AskPermutations(InputSession& session, std::optional<int32_t> given);

// Whether adding SCANSTEP changes every scan position of every group to be scanned.
bool ScanStepMovesScan(const RunInputs& in, double step);

}  // namespace lodscan
