// The command line of lodscan: options that answer the questions, --quiet, --help, --version.
#include "run/command_line.h"

#include <CLI/CLI.hpp>

#include "input/numeric_field.h"

#ifndef LODSCAN_VERSION
#define LODSCAN_VERSION "unknown"
#endif

namespace lodscan {

namespace {

constexpr char DESCRIPTION[] =
    "lodscan maps quantitative trait loci in a cross with two genotypes per marker.\n"
    "\n"
    "It reads three files: the control file lodscan.par in the current folder, and the\n"
    "data file (marker map, trait values, genotypes) and the parameter file (the model's\n"
    "parameters) that it names. Line 13 of lodscan.par names the result file. A file name\n"
    "left blank in lodscan.par is taken from FILE arguments in order, else asked for.\n"
    "\n"
    "It asks two questions at the console, answered on standard input or by the options:\n"
    "the scan step in cM, and (without fixed genes) the number of permutations (0: none).\n";

constexpr char FOOTER[] =
    "Environment:\n"
    "  LODSCAN_THREADS     threads that fit side by side (default: every hardware thread)\n"
    "  LODSCAN_EXACT=1     every likelihood made exactly (slower, the same output)\n"
    "  LODSCAN_CHECK_FAST=1  every fast likelihood checked against the exact one\n"
    "\n"
    "Exit status: 0 the run finished, 1 it ended early (a refused input, a read, write\n"
    "or floating-point error), 2 a wrong command line.\n"
    "\n"
    "The user guide, user-guide.md, tells the files, the questions and every message; it\n"
    "is installed in share/doc/lodscan/ under the installation's prefix (docs/ in the\n"
    "source).\n";

struct Values {
  std::string step;
  std::string permutations;
  bool quiet = false;
  bool version = false;
  std::vector<std::string> names;
};

void Declare(CLI::App& app, Values& v) {
  app.set_help_flag("--help", "this text");
  app.add_option("--step", v.step, "answers the step question: the scan step in cM")->type_name("S");
  app.add_option("--permutations", v.permutations, "answers the permutation question: their number")
      ->type_name("N");
  app.add_flag("--quiet", v.quiet, "no position or permutation lines on the console");
  app.add_flag("--version", v.version, "the version");
  app.add_option("FILE", v.names, "names for the blank file names of lodscan.par")->type_name("");
}

// The option named by an argument "--name" or "--name=value"; an unknown name is refused.
const CLI::Option& OptionOf(CLI::App& app, const std::string& arg) {
  const std::string name = arg.substr(0, arg.find('='));
  const CLI::Option* option = app.get_option_no_throw(name);
  if (option == nullptr) throw CommandLineError("unknown option " + name);
  return *option;
}

// The arguments as CLI11 takes them: the options first (an option's value joined to it with
// "="), then "--" and the file names, so that a name may begin with "-".
std::vector<std::string> Arrange(CLI::App& app, const std::vector<std::string>& args) {
  std::vector<std::string> options{"lodscan"};
  std::vector<std::string> names;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded || a.rfind("--", 0) != 0) {
      names.push_back(a);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (a.find('=') == std::string::npos && OptionOf(app, a).get_expected_min() > 0) {
      if (i + 1 == args.size()) throw CommandLineError(a + " needs a value");
      options.push_back(a + "=" + args[++i]);
    } else {
      OptionOf(app, a);
      options.push_back(a);
    }
  }
  options.emplace_back("--");
  options.insert(options.end(), names.begin(), names.end());
  return options;
}

// The option's value read by the rules of the console answer it stands for.
double StepValue(const std::string& text) {
  double value = 0.0;
  if (text.empty() || ParseRealField(text.data(), text.size(), false, 0, 0, value) != FieldStatus::Ok) {
    throw CommandLineError("--step " + text + ": the step must be a number (in cM)");
  }
  return value;
}

int32_t PermutationsValue(const std::string& text) {
  int64_t value = 0;
  if (text.empty() || ParseIntegerField(text.data(), text.size(), false, INT4_LIMIT, value) != FieldStatus::Ok) {
    throw CommandLineError("--permutations " + text + ": the number of permutations must be a whole number");
  }
  return static_cast<int32_t>(value);
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CLI::App app(DESCRIPTION, "lodscan");
  Values v;
  Declare(app, v);
  const std::vector<std::string> arranged = Arrange(app, args);
  std::vector<const char*> argv;
  for (const std::string& a : arranged) argv.push_back(a.c_str());
  CommandLine cl;
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp&) {
    cl.action = CommandLine::Action::Help;
    return cl;
  } catch (const CLI::ParseError& e) {
    throw CommandLineError(e.what());
  }
  if (v.version) {
    cl.action = CommandLine::Action::Version;
    return cl;
  }
  if (app.count("--step") > 0) cl.options.step = StepValue(v.step);
  if (app.count("--permutations") > 0) cl.options.permutations = PermutationsValue(v.permutations);
  cl.options.quiet = v.quiet;
  cl.options.names = v.names;
  return cl;
}

std::string HelpText() {
  CLI::App app(DESCRIPTION, "lodscan");
  Values v;
  Declare(app, v);
  app.footer(FOOTER);
  return app.help();
}

std::string VersionText() { return std::string("lodscan ") + LODSCAN_VERSION + "\n"; }

}  // namespace lodscan
