// The console lines and result-file lines of a run, each in its fixed layout.
#pragma once

#include <string>

#include <cstdint>

#include "report/console.h"

namespace lodscan {

// Value written in the position column of the null-fit line (-99.0 as a 4-byte real).
inline constexpr float NOQTL_POS = -99.0f;

// The parameter values X(1) .. X(16) close every null-fit and position line, whatever the
// parameter count is; x points at a table indexed from 1 with at least 16 entries.
void WriteStepPrompt(Output& out);         // console: "INPUT STEP FOR LINEAR SCAN:"
void WritePermutationPrompt(Output& out);  // console: " permute? (0/number)"

// Console: " LH NOT LINKED=" and LH0.
void WriteNullFitConsoleLine(Output& out, double LH0);
// Result file: NOQTL_POS, LH0 and X(1) .. X(16).
void WriteNullFitResultLine(Output& out, double LH0, const double* x);

// Console copy, then result file: "scan: group " g "; start at " start "; finish at " finish.
void WriteScanHeader(Output& out, int32_t g, double start, double finish);

// One scan position's fit.
struct PositionLine {
  double SCANPOS;
  int32_t marker;  // the last marker of the group at or before SCANPOS
  double DIST;     // SCANPOS - POS(marker)
  double LH;
  double LH0;
  const double* X;
};

// Result file: SCANPOS, marker, DIST, -2 LH, LOD and X(1) .. X(16); then, unless the
// output is quiet, the console line "POS,LOD" with SCANPOS and the LOD.
void WritePositionLines(Output& out, const PositionLine& line);

// Result file only: "MAX.LOD=" and LHMAX - LH0.
void WriteMaximumLine(Output& out, double LHMAX, double LH0);

// Result file, then its console copy unless the output is quiet: IPERM, " MAX.LOD=" and
// LHMAX - LH0.
void WritePermutationLine(Output& out, int32_t IPERM, double LHMAX, double LH0);

// The permutation line's text as the result file holds it, without its line end.
std::string PermutationLineText(int32_t IPERM, double LHMAX, double LH0);

// Writes a permutation line kept as text (a stopped run's line taken again) to the result
// file and, unless quiet, to the console: the same bytes as WritePermutationLine wrote.
void WritePermutationLineText(Output& out, const std::string& text);

}  // namespace lodscan
