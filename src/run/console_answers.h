// The two questions of a run: the scan step and the number of permutations.
#pragma once

namespace lodscan {

// Asks for SCANSTEP until the answer can move the scan forward: a step of 0 or below, or
// one too small to change a scan position, would never reach the end of a group. Such an
// answer is refused with a message and the question is asked again; so is a step that
// gives more than MAX_SCAN_POSITIONS positions (scan_position_count.h).
void AskScanStep();

// Asks for NPERM.
void AskPermutations();

// Whether adding SCANSTEP changes every scan position of every group to be scanned.
bool ScanStepMovesScan(double step);

}  // namespace lodscan
