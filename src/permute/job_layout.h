// The numbering of the permutation test's jobs made ahead: which job an index names, by arithmetic.
#pragma once

#include <cstdint>

namespace lodscan {

// The jobs of a range of `nperm` permutations (numbered 1..nperm within the range), each
// scanning `positions` positions. `passing`: a permutation's positions other than its last
// are one job that passes over positions by the bounds, and the permutations come in
// batches of `batch`, each batch's bounds made by `boundJobs` jobs queued before its
// permutations' jobs.
struct JobLayout {
  int64_t positions = 0;
  int64_t nperm = 0;
  bool passing = false;
  int64_t batch = 1;
  int64_t boundJobs = 0;
};

enum class JobKind {
  Bounds,      // one block of positions of a batch's bounds
  Refit,       // a permutation's no-QTL refit
  Position,    // one scan position
  RestOfScan,  // a permutation's positions other than its last, passing over
};

// A job by what it makes: the permutation (for bounds, the first of the batch), the kind and,
// for a position, its index in the scan, for bounds the block (-1 otherwise).
struct JobName {
  int64_t perm;
  JobKind kind;
  int64_t position;

  bool operator==(const JobName&) const = default;
};

// The index of the fit before the range's first refit, which the range starts from, not a job.
inline constexpr int64_t RANGE_START = -1;

// Jobs are numbered from 0. Without passing, permutation p's block is its refit, its last
// position (its outcome starts the next refit), then the positions 0..positions-2 in order.
// With passing, each batch is its bound jobs, then for each of its permutations the refit,
// the last position and the rest-of-scan job (none when the scan has one position).
int64_t JobsPerPermutation(const JobLayout& layout);

// Every job of the range.
int64_t JobCount(const JobLayout& layout);

// The job at `index`, 0 <= index < JobCount(layout).
JobName JobAt(int64_t index, const JobLayout& layout);

// The index of a job; -1 when the layout has no such job.
int64_t IndexOf(const JobName& job, const JobLayout& layout);

// The index of the job whose outcome permutation perm's refit starts from: the previous
// permutation's last position, the previous refit when a permutation scans no positions, and
// RANGE_START for the first permutation.
int64_t RefitStartIndex(int64_t perm, const JobLayout& layout);

// The permutation whose refit is the first at or after job `index` (it may lie beyond the
// last permutation).
int64_t NextRefitPermutation(int64_t index, const JobLayout& layout);

}  // namespace lodscan
