// The numbering of the fits made ahead: which fit a job index names, by arithmetic.
#pragma once

#include <cstdint>

namespace lodscan {

// What the jobs of a run are: the real data's scan of `realPositions` positions, then
// `nperm` permutations, each a block of the same jobs. `positions` is the count of each
// permutation's scan; `passing` tells that a permutation's positions other than its last
// are one job (the silent scan passes over positions).
struct JobLayout {
  int64_t realPositions = 0;
  int64_t positions = 0;
  int64_t nperm = 0;
  bool passing = false;
};

enum class JobKind {
  Refit,       // a permutation's no-QTL refit
  Position,    // one scan position
  RestOfScan,  // a permutation's positions other than its last, passing over
};

// A job by what it fits: the permutation (0: the real data), the kind and, for a
// position, its index in the scan (-1 otherwise).
struct JobName {
  int64_t perm;
  JobKind kind;
  int64_t position;

  bool operator==(const JobName&) const = default;
};

// The index of the real no-QTL fit, which is made by the run itself, not queued.
inline constexpr int64_t REAL_NULL_FIT = -1;

// Jobs are numbered: the real data's positions 0..R-1, then for each permutation p = 1..
// nperm a block of JobsPerPermutation jobs in this order: the refit, the last position
// (its outcome starts the next refit), then either the rest-of-scan job (when passing and
// the scan has more than one position) or the positions 0..positions-2 in order.
int64_t JobsPerPermutation(const JobLayout& layout);

// Every job of the run: R + nperm * JobsPerPermutation.
int64_t JobCount(const JobLayout& layout);

// The job at `index`, 0 <= index < JobCount(layout).
JobName JobAt(int64_t index, const JobLayout& layout);

// The index of a job; -1 when the layout has no such job.
int64_t IndexOf(const JobName& job, const JobLayout& layout);

// The index of the job whose outcome permutation perm's refit starts from: the previous
// permutation's last position (the real scan's for perm 1), the previous refit when a
// permutation scans no positions, and REAL_NULL_FIT when the real scan has none.
int64_t RefitStartIndex(int64_t perm, const JobLayout& layout);

// The permutation whose refit is the first at or after job `index` (its refit may lie
// beyond the last permutation).
int64_t NextRefitPermutation(int64_t index, const JobLayout& layout);

}  // namespace lodscan
