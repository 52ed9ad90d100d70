// --pool: the permutation maxima of runs of the same inputs and options whose random draws do not overlap, taken together.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report/result_file.h"

namespace lodscan::report_tool {

// One run of the pool: its result file, seed and permutations.
struct PooledRun {
  std::string file;
  int64_t seed = 0;
  size_t permutations = 0;
};

// The runs whose maxima were pooled, the report's own run first.
struct Pool {
  std::vector<PooledRun> runs;
  size_t Permutations() const;
};

// The draws of the stream a seed starts at (seed S: draws from S x SEED_SPACING + 1), as lodscan numbers them.
inline constexpr int64_t SEED_SPACING = 100000000;

// Adds the permutation maxima of the runs `others` (their result files) to `result`'s, after
// its own. Every run must have a run record that says it finished (`complete`), and every
// record must agree with `result`'s on every row but result_file, permutations, seed and
// complete (the same inputs by their checksums, step, grid, trait, fixed genes); the runs'
// draws must not overlap: a run of seed S and P permutations of n individuals draws S x 10^8
// + 1 .. S x 10^8 + P n (n: the record's `individuals`, else the data file's count). A run
// that breaks a rule is a ToolError naming it. Returns the pool.
Pool PoolRuns(ResultFile& result, const std::vector<std::string>& others);

}  // namespace lodscan::report_tool
