// A run that stopped before its end, continued by --resume: what it left, read before its files are replaced.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/field_table.h"
#include "model/fit_steps.h"

namespace lodscan {

// Where the parameter count of a run's permutation test dropped to 0 (a search met an
// infeasible start): the first permutation whose fit handed on another count than the real
// data's, and what it handed on. From there on every fit keeps the point it is handed, so a
// stopped run continues from it. A run writes it to NAME.count.tsv beside the result file
// when it happens (it cannot be told from the result file's lines) and removes the file
// when the run ends normally.
struct CountChange {
  int64_t perm = 0;
  CarriedFit fit{};
};

std::string CountChangeName(const std::string& result);
void WriteCountChange(const std::string& name, const CountChange& change);

// What a stopped run left beside its result file: the result file's bytes (none when there
// is no result file), and where its count dropped.
struct StoppedRun {
  std::string result;
  std::optional<CountChange> change;
};

// Reads the stopped run whose result file is `result`, before anything is replaced. Its run
// record must begin with `record`, this run's first rows, row for row (the same inputs by
// their checksums, the same step, grid, permutations, seed, fixed genes); it must not end
// with `complete`. A record cut short while its first rows were written (empty, or only some
// of them, an unfinished last line dropped) gives a stopped run with nothing to keep: the
// run is made anew. Throws RunEnd (exit status 1) with a message otherwise, and when there
// is no run record.
StoppedRun ReadStoppedRun(const std::string& result, const FieldTable& record);

// The complete permutation lines 1, 2, ... of a result file's bytes after `prefix` (the bytes
// of the real data's lines): each line must be the one a permutation line of its number
// would be, with its line end; the first that is not, a damaged last line, and every line
// after it are left out (made again).
std::vector<std::string> CompletePermutationLines(const std::string& bytes, std::size_t prefix);

}  // namespace lodscan
