// The console lines and result-file lines of a run, each in its fixed layout.
#pragma once

#include <cstdint>

namespace lodscan {

// Value written in the position column of the null-fit line (-99.0 as a 4-byte real).
inline constexpr float NOQTL_POS = -99.0f;

void WriteStepPrompt();         // console: "INPUT STEP FOR LINEAR SCAN:"
void WritePermutationPrompt();  // console: " permute? (0/number)"

// Console: " LH NOT LINKED=" and LH0.
void WriteNullFitConsoleLine();
// Result file: NOQTL_POS, LH0 and X(1) .. X(16).
void WriteNullFitResultLine();

// Console copy, then result file: "scan: group " g "; start at " start "; finish at " finish.
void WriteScanHeader(int32_t g, double start, double finish);

// Result file: SCANPOS, marker, DIST, -2 LH, LOD and X(1) .. X(16); then the console
// line "POS,LOD" with SCANPOS and the LOD.
void WritePositionLines(int32_t marker, double dist);

// Result file only: "MAX.LOD=" and LHMAX - LH0.
void WriteMaximumLine();

// Result file, then its console copy: IPERM, " MAX.LOD=" and LHMAX - LH0.
void WritePermutationLine();

}  // namespace lodscan
