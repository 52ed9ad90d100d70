// What the command line asks of a run: the answers it gives, fixed genes, the grid, quiet output and file names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/run_inputs.h"

namespace lodscan {

// A gene fixed by --fix LABEL@cM: the argument as given, the group's label or chromosome
// name, and the position in cM.
struct FixedGeneOption {
  std::string text;
  std::string label;
  double position = 0.0;
};

// --part K/N: slice K of N of the permutation test.
struct PartOption {
  int64_t k = 1;
  int64_t n = 1;
};

struct RunOptions {
  std::optional<double> step;           // --step: the answer to the step question
  std::optional<int32_t> permutations;  // --permutations: the answer to the permutation question
  std::vector<FixedGeneOption> fix;     // --fix: the fixed genes, in place of control-file lines 15-17
  ScanGrid grid = ScanGrid::Default;    // --grid: the scan's positions
  bool quiet = false;                   // --quiet: no position and permutation lines on the console
  std::optional<PartOption> part;       // --part: this slice of the permutations into NAME.part-K-of-N
  bool merge = false;                   // --merge: the parts put together into the run's files
  bool resume = false;                  // --resume: a stopped run continued
  int32_t seed = 0;                     // --seed: the stream's start (0: the program's fixed stream)
  std::optional<std::string> traits;    // --traits LIST: the traits analysed in one run (trait_list.h)
  double minLod = 3.0;                  // --min-lod L: the least peak LOD of a row of NAME.peaks.tsv
  bool profiles = false;                // --profiles: each trait's result file NAME.trait-T.res
  std::vector<std::string> names;       // the file names, for blank names of the control file
};

}  // namespace lodscan
