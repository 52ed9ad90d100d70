// One way to run a companion command: its command line through CLI11, its faults as messages and exit statuses.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace lodscan::toolkit {

// Exit statuses, with the meanings lodscan gives them.
inline constexpr int STATUS_DONE = 0;
inline constexpr int STATUS_FAILED = 1;  // the work could not be done
inline constexpr int STATUS_USAGE = 2;   // a command line that cannot be followed

struct ToolText {
  std::string usage;    // shown by -h and --help, ending with a line end
  std::string version;  // shown by --version, e.g. "lodscan-report 1.0"
};

// Sets up `app` the way of every companion command: -h/--help and --version; options as
// "--opt value" or "--opt=value"; "--" ends the options; an option given twice is refused.
void SetUpToolApp(CLI::App& app, const ToolText& text);

// Parses `args` (without the program's name) into `app`, then calls `run`, whose return
// value is the exit status. Faults become one message on `err`, "PROGRAM: MESSAGE":
//   a wrong command line (CLI11's refusal or a UsageError): with a hint to --help, exit 2;
//   a ToolError: exit 1; no memory left: "out of memory", exit 1; any other exception:
//   a last-resort message, exit 1.
int RunTool(CLI::App& app, std::string_view program, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err, const std::function<int()>& run);

// The same with main's arguments.
int RunTool(CLI::App& app, std::string_view program, int argc, char** argv, std::ostream& out, std::ostream& err,
            const std::function<int()>& run);

}  // namespace lodscan::toolkit
