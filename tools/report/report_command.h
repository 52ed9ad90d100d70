// The report command from its arguments to its exit status: read, summarise, draw.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace lodscan::report_tool {

// Runs lodscan-report with `args` (without the program's name): the summary goes to `out`,
// messages to `err`. Returns 0 when done, 1 for a file that cannot be read or written
// (no picture is then written), 2 for a wrong command line.
int RunReportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace lodscan::report_tool
