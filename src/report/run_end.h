// The ways a run ends early: the stops of the input checks, and the run-time error reports.
#pragma once

#include "report/console.h"
#include "report/runtime_error.h"

namespace lodscan {

// Writes the stop line "Stop - Program terminated." (after CR LF when the console line is
// unfinished) and ends the run with `status`: EXIT_ENDED_EARLY, so that a pipeline never
// takes a refused input for a finished analysis, or EXIT_COMMAND_LINE for an answer given
// on the command line that its question refuses.
[[noreturn]] void BareStop(Output& out, int status = EXIT_ENDED_EARLY);

// Writes `message` as one free-form console line, then the bare stop.
[[noreturn]] void ERRSTOP(Output& out, const char* message);

}  // namespace lodscan
