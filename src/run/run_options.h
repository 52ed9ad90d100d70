// What the command line asks of a run: the answers it gives, quiet output and file names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lodscan {

struct RunOptions {
  std::optional<double> step;           // --step: the answer to the step question
  std::optional<int32_t> permutations;  // --permutations: the answer to the permutation question
  bool quiet = false;                   // --quiet: no position and permutation lines on the console
  std::vector<std::string> names;       // the file names, for blank names of the control file
};

}  // namespace lodscan
