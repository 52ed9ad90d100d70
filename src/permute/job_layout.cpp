// The numbering of the permutation test's jobs made ahead: which job an index names, by arithmetic.
#include "permute/job_layout.h"

#include <algorithm>

namespace lodscan {

namespace {

bool HasRestJob(const JobLayout& layout) { return layout.passing && layout.positions > 1; }

int64_t BatchOf(const JobLayout& layout) { return layout.passing ? std::max<int64_t>(1, layout.batch) : 1; }

int64_t BoundJobs(const JobLayout& layout) { return layout.passing ? std::max<int64_t>(0, layout.boundJobs) : 0; }

// The jobs of a full batch.
int64_t JobsPerBatch(const JobLayout& layout) { return BoundJobs(layout) + BatchOf(layout) * JobsPerPermutation(layout); }

// The index of permutation perm's first job, its refit.
int64_t RefitIndex(int64_t perm, const JobLayout& layout) {
  const int64_t batch = (perm - 1) / BatchOf(layout);
  const int64_t within = (perm - 1) % BatchOf(layout);
  return batch * JobsPerBatch(layout) + BoundJobs(layout) + within * JobsPerPermutation(layout);
}

}  // namespace

int64_t JobsPerPermutation(const JobLayout& layout) {
  if (layout.positions <= 0) return 1;
  if (layout.passing) return HasRestJob(layout) ? 3 : 2;
  return 1 + layout.positions;
}

int64_t JobCount(const JobLayout& layout) {
  if (layout.nperm <= 0) return 0;
  return RefitIndex(layout.nperm, layout) + JobsPerPermutation(layout);
}

JobName JobAt(int64_t index, const JobLayout& layout) {
  const int64_t batch = index / JobsPerBatch(layout);
  const int64_t offset = index % JobsPerBatch(layout);
  if (offset < BoundJobs(layout)) return {1 + batch * BatchOf(layout), JobKind::Bounds, offset};
  const int64_t within = offset - BoundJobs(layout);
  const int64_t perm = 1 + batch * BatchOf(layout) + within / JobsPerPermutation(layout);
  const int64_t job = within % JobsPerPermutation(layout);
  if (job == 0) return {perm, JobKind::Refit, -1};
  if (job == 1) return {perm, JobKind::Position, layout.positions - 1};
  if (layout.passing) return {perm, JobKind::RestOfScan, -1};
  return {perm, JobKind::Position, job - 2};
}

int64_t IndexOf(const JobName& job, const JobLayout& layout) {
  if (job.perm < 1 || job.perm > layout.nperm) return -1;
  const int64_t start = RefitIndex(job.perm, layout);
  switch (job.kind) {
    case JobKind::Bounds: {
      const bool first = (job.perm - 1) % BatchOf(layout) == 0;
      if (!first || job.position < 0 || job.position >= BoundJobs(layout)) return -1;
      return start - BoundJobs(layout) + job.position;
    }
    case JobKind::Refit:
      return start;
    case JobKind::RestOfScan:
      return HasRestJob(layout) ? start + 2 : -1;
    case JobKind::Position:
      if (job.position == layout.positions - 1 && job.position >= 0) return start + 1;
      if (layout.passing || job.position < 0 || job.position >= layout.positions - 1) return -1;
      return start + 2 + job.position;
  }
  return -1;
}

int64_t RefitStartIndex(int64_t perm, const JobLayout& layout) {
  if (perm <= 1) return RANGE_START;
  const int64_t previous = RefitIndex(perm - 1, layout);
  return layout.positions > 0 ? previous + 1 : previous;
}

int64_t NextRefitPermutation(int64_t index, const JobLayout& layout) {
  for (int64_t perm = 1 + index / JobsPerBatch(layout) * BatchOf(layout);; ++perm) {
    if (RefitIndex(perm, layout) >= index) return perm;
  }
}

}  // namespace lodscan
