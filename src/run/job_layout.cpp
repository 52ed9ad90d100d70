// The numbering of the fits made ahead: which fit a job index names, by arithmetic.
#include "run/job_layout.h"

namespace lodscan {

namespace {

// The index of permutation perm's first job, its refit.
int64_t BlockStart(int64_t perm, const JobLayout& layout) {
  // With R real positions and 4 jobs per permutation, permutation 2 starts at R + 4.
  return layout.realPositions + (perm - 1) * JobsPerPermutation(layout);
}

// With a single position, the last-position job is the whole scan and no rest job is left.
bool HasRestJob(const JobLayout& layout) { return layout.passing && layout.positions > 1; }

}  // namespace

// Zero positions give 1 (the refit alone); passing gives 2 for one position and 3 for more;
// otherwise 10 positions give 11.
int64_t JobsPerPermutation(const JobLayout& layout) {
  if (layout.positions <= 0) return 1;
  if (layout.passing) return HasRestJob(layout) ? 3 : 2;
  return 1 + layout.positions;
}

int64_t JobCount(const JobLayout& layout) {
  return layout.realPositions + layout.nperm * JobsPerPermutation(layout);
}

JobName JobAt(int64_t index, const JobLayout& layout) {
  if (index < layout.realPositions) return {0, JobKind::Position, index};
  const int64_t offset = index - layout.realPositions;
  // With R 4, 3 positions and no passing (4 per permutation), index 9 gives offset 5, permutation
  // 2, within 1: position 2, the last; index 10 gives position 0.
  const int64_t perm = 1 + offset / JobsPerPermutation(layout);
  const int64_t within = offset % JobsPerPermutation(layout);
  if (within == 0) return {perm, JobKind::Refit, -1};
  if (within == 1) return {perm, JobKind::Position, layout.positions - 1};
  // Passing gets here only at within 2, since its blocks hold at most 3 jobs.
  if (layout.passing) return {perm, JobKind::RestOfScan, -1};
  return {perm, JobKind::Position, within - 2};
}

int64_t IndexOf(const JobName& job, const JobLayout& layout) {
  if (job.perm == 0) {
    const bool real = job.kind == JobKind::Position && job.position >= 0 && job.position < layout.realPositions;
    return real ? job.position : -1;
  }
  if (job.perm < 1 || job.perm > layout.nperm) return -1;
  const int64_t start = BlockStart(job.perm, layout);
  switch (job.kind) {
    case JobKind::Refit:
      return start;
    case JobKind::RestOfScan:
      return HasRestJob(layout) ? start + 2 : -1;
    case JobKind::Position:
      // The last position is tested first; the test on position >= 0 keeps out the -1 that
      // positions 0 would give.
      if (job.position == layout.positions - 1 && job.position >= 0) return start + 1;
      // When passing, the positions other than the last have no jobs of their own.
      if (layout.passing || job.position < 0 || job.position >= layout.positions - 1) return -1;
      return start + 2 + job.position;
  }
  return -1;
}

int64_t RefitStartIndex(int64_t perm, const JobLayout& layout) {
  if (perm <= 1) return layout.realPositions > 0 ? layout.realPositions - 1 : REAL_NULL_FIT;
  const int64_t previous = BlockStart(perm - 1, layout);
  // previous + 1 is the previous block's last-position job; without positions that block holds its
  // refit alone.
  return layout.positions > 0 ? previous + 1 : previous;
}

int64_t NextRefitPermutation(int64_t index, const JobLayout& layout) {
  // This is a ceiling division: with R 4 and 4 per permutation, indices 5 to 8 all give
  // permutation 2, whose refit is job 8.
  if (index <= layout.realPositions) return 1;
  const int64_t per = JobsPerPermutation(layout);
  return 1 + (index - layout.realPositions + per - 1) / per;
}

}  // namespace lodscan
