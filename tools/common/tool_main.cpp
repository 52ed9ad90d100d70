// One way to run a companion command: its command line through CLI11, its faults as messages and exit statuses.
#include "common/tool_main.h"

#include <algorithm>
#include <exception>
#include <new>

#include "common/tool_error.h"

namespace lodscan::toolkit {

namespace {

// CLI11's refusals and UsageError share this path: the message, then a hint to --help, then status
// 2.
int WrongCommandLine(std::string_view program, const std::string& what, std::ostream& err) {
  err << program << ": " << what << "\nTry '" << program << " --help'.\n";
  return STATUS_USAGE;
}

// CLI11 reads its argument vector from the back.
void Parse(CLI::App& app, const std::vector<std::string>& args) {
  // The reversed copy leaves the caller's args untouched.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  app.parse(reversed);
}

}  // namespace

void SetUpToolApp(CLI::App& app, const ToolText& text) {
  app.set_help_flag("-h,--help", "show the usage and end");
  app.set_version_flag("--version", text.version, "show the version and end");
  // The formatter ignores the app and the mode, so help always prints text.usage exactly.
  app.formatter_fn([usage = text.usage](const CLI::App*, const std::string&, CLI::AppFormatMode) { return usage; });
  // With this policy, an option given twice raises a CLI::ParseError instead of keeping one of the
  // values.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  app.allow_extras(false);
}

int RunTool(CLI::App& app, std::string_view program, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err, const std::function<int()>& run) {
  try {
    // The inner try handles only parsing. Exceptions thrown by run() fall through to the outer
    // handlers.
    try {
      Parse(app, args);
    } catch (const CLI::CallForHelp&) {
      out << app.help();
      return STATUS_DONE;
    } catch (const CLI::CallForVersion& e) {
      out << e.what() << "\n";
      return STATUS_DONE;
    } catch (const CLI::ParseError& e) {
      return WrongCommandLine(program, e.what(), err);
    }
    return run();
  } catch (const UsageError& e) {
    return WrongCommandLine(program, e.what(), err);
  } catch (const ToolError& e) {
    err << program << ": " << e.what() << "\n";
  } catch (const std::bad_alloc&) {
    err << program << ": out of memory\n";
  } catch (const std::exception& e) {
    err << program << ": internal error, please report it: " << e.what() << "\n";
  }
  return STATUS_FAILED;
}

int RunTool(CLI::App& app, std::string_view program, int argc, char** argv, std::ostream& out, std::ostream& err,
            const std::function<int()>& run) {
  // argv[0], the program's name, is skipped: argc 3 gives argv[1] and argv[2], and argc 0 gives an
  // empty range.
  const std::vector<std::string> args(argv + std::min(argc, 1), argv + std::max(argc, 0));
  return RunTool(app, program, args, out, err, run);
}

}  // namespace lodscan::toolkit
