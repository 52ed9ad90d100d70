// The free flag of a parameter line: 0 holds the parameter, any positive value frees it.
#pragma once

#include <cstdint>

#include "report/console.h"

namespace lodscan {

// A negative flag would count against the other free parameters in the search's step test
// and stop every fit after its first cycle: it ends the run with a message naming the
// parameter (`name`, 12 characters), its line and the file, then the stop line.
void CheckFreeFlag(Output& out, const char* name, int32_t flag, long line, const char* file);

}  // namespace lodscan
