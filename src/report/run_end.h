// The ways a run ends early: the stops of the input checks, and the run-time error reports.
#pragma once

#include "report/runtime_error.h"

namespace lodscan {

// Writes the stop line "Stop - Program terminated." (after CR LF when the console
// line is unfinished) and ends the run with exit status EXIT_ENDED_EARLY: a pipeline
// must not take a refused input for a finished analysis.
[[noreturn]] void BareStop();

// Writes `message` as one free-form console line, then the bare stop.
[[noreturn]] void ERRSTOP(const char* message);

}  // namespace lodscan
