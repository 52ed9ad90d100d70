// The two questions of a run: the scan step and the number of permutations.
#pragma once

#include <cstdint>

#include "core/run_inputs.h"

namespace lodscan {

// Asks for SCANSTEP until the answer can move the scan forward: a step of 0 or below, or
// one too small to change a scan position, would never reach the end of a group. Such an
// answer is refused with a message and the question is asked again; so is a step that
// gives more than MAX_SCAN_POSITIONS positions (scan_position_count.h).
void AskScanStep(RunInputs& in);

// Asks for the number of permutations NPERM and returns the answer.
int32_t AskPermutations();

// Whether adding SCANSTEP changes every scan position of every group to be scanned.
bool ScanStepMovesScan(const RunInputs& in, double step);

}  // namespace lodscan
