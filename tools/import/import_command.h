// The lodscan-import command: a CSV cross in, a ready analysis folder out.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "import/import_options.h"

namespace lodscan::import {

// Runs the command with its arguments (without the program name). The summary goes to
// `out`, a fault to `err`. Returns the exit status: 0 done, 1 a fault of the input or
// the folder (nothing written), 2 a command line that cannot be followed.
int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The same with the command line already read.
int RunImport(const ImportOptions& options, std::ostream& out, std::ostream& err);

}  // namespace lodscan::import
