// The command line of lodscan: options that answer the questions, --fix, --grid, --quiet, --help, --version.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "run/run_options.h"

namespace lodscan {

// A command line that cannot be followed: an unknown option or a bad option value.
struct CommandLineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct CommandLine {
  enum class Action { Run, Help, Version } action = Action::Run;
  RunOptions options;
};

// The arguments after the program's name. Arguments that begin with "--" are options
// (--step S, --step=S, --permutations N, --fix LABEL@cM, --grid markers, --quiet, --help,
// --version) up to a lone "--"; every other argument, one that begins with a single "-"
// too, is a file name, in order. Throws CommandLineError for an unknown option, a value
// that is not a number, a step or number of permutations below 0, more than two --fix, and
// --fix with permutations above 0.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string HelpText();
std::string VersionText();

}  // namespace lodscan
