// The numbering of the fits made ahead: every index names one job and back, each refit
// starts from the fit that hands on to it, for scans of no, one and several positions, with
// and without batches of bounds.
#include "permute/job_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lodscan {
namespace {

// "perm:R" a refit, "perm:Pk" position k, "perm:S" the rest of a scan, "perm:Bk" block k of
// the bounds of the batch that starts at perm.
std::string Named(const JobName& job) {
  std::string name = std::to_string(job.perm);
  if (job.kind == JobKind::Refit) return name.append(":R");
  if (job.kind == JobKind::RestOfScan) return name.append(":S");
  if (job.kind == JobKind::Bounds) return name.append(":B").append(std::to_string(job.position));
  return name.append(":P").append(std::to_string(job.position));
}

TEST(JobLayout, IndicesNameTheRangesJobsInQueueOrder) {
  const struct {
    const char* what;
    JobLayout layout;
    const char* jobs;
    std::vector<int64_t> refitStarts;  // for permutations 1..nperm
  } cases[] = {
      {"no positions at all", {0, 2, false}, "1:R 2:R", {RANGE_START, 0}},
      {"no positions, passing over", {0, 2, true, 2, 0}, "1:R 2:R", {RANGE_START, 0}},
      {"one position", {1, 2, false}, "1:R 1:P0 2:R 2:P0", {RANGE_START, 1}},
      {"one position, passing over: no rest of scan, no bounds", {1, 2, true, 64, 0}, "1:R 1:P0 2:R 2:P0",
       {RANGE_START, 1}},
      {"three positions: the last queued before the others", {3, 2, false}, "1:R 1:P2 1:P0 1:P1 2:R 2:P2 2:P0 2:P1",
       {RANGE_START, 1}},
      {"three positions, passing over, batches of two with two blocks of bounds",
       {3, 3, true, 2, 2},
       "1:B0 1:B1 1:R 1:P2 1:S 2:R 2:P2 2:S 3:B0 3:B1 3:R 3:P2 3:S",
       {RANGE_START, 3, 6}},
      {"one permutation, passing over", {2, 1, true, 64, 1}, "1:B0 1:R 1:P1 1:S", {RANGE_START}},
      {"one permutation of two positions", {2, 1, false}, "1:R 1:P1 1:P0", {RANGE_START}},
      {"no permutations", {3, 0, true, 64, 2}, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const JobLayout& layout = c.layout;
    std::string jobs;
    for (int64_t i = 0; i < JobCount(layout); ++i) {
      const JobName job = JobAt(i, layout);
      if (i > 0) jobs.append(" ");
      jobs.append(Named(job));
      EXPECT_EQ(IndexOf(job, layout), i) << Named(job);
    }
    EXPECT_EQ(jobs, c.jobs);
    ASSERT_EQ(static_cast<int64_t>(c.refitStarts.size()), layout.nperm);
    for (int64_t p = 1; p <= layout.nperm; ++p) EXPECT_EQ(RefitStartIndex(p, layout), c.refitStarts[p - 1]) << p;
    // Jobs the layout does not have.
    const int64_t P = layout.positions;
    EXPECT_EQ(IndexOf({0, JobKind::Refit, -1}, layout), -1);
    EXPECT_EQ(IndexOf({layout.nperm + 1, JobKind::Refit, -1}, layout), -1);
    EXPECT_EQ(IndexOf({1, JobKind::Position, P}, layout), -1);
    EXPECT_EQ(IndexOf({1, JobKind::Position, -1}, layout), -1);
    EXPECT_EQ(IndexOf({1, JobKind::Bounds, layout.passing ? layout.boundJobs : 0}, layout), -1);
    if (layout.nperm >= 2) {
      EXPECT_EQ(IndexOf({2, JobKind::Bounds, 0}, layout), -1);
    }
    if (!layout.passing || P <= 1) {
      EXPECT_EQ(IndexOf({1, JobKind::RestOfScan, -1}, layout), -1);
    } else {
      EXPECT_EQ(IndexOf({1, JobKind::Position, 0}, layout), -1);
    }
  }
}

// The scheduler keeps the slot a refit starts from until that refit is queued: the next
// refit at or after each index is the first refit in the queue from there on.
TEST(JobLayout, NextRefitIsTheFirstRefitFromAnIndexOn) {
  const JobLayout layouts[] = {{0, 3, false}, {1, 3, true, 64, 0}, {3, 3, false}, {3, 3, true, 2, 2}, {4, 5, true, 2, 3}};
  for (const JobLayout& layout : layouts) {
    for (int64_t i = 0; i <= JobCount(layout); ++i) {
      int64_t first = i;
      while (first < JobCount(layout) && JobAt(first, layout).kind != JobKind::Refit) ++first;
      const int64_t perm = NextRefitPermutation(i, layout);
      if (first == JobCount(layout)) {
        EXPECT_EQ(perm, layout.nperm + 1) << i;
        continue;
      }
      EXPECT_EQ(JobAt(first, layout).perm, perm) << i;
      // The fit a refit starts from is queued before it.
      EXPECT_LT(RefitStartIndex(perm, layout), first) << i;
      // A refit's batch's bounds are queued before it.
      if (layout.passing && layout.boundJobs > 0) {
        const int64_t batchFirst = 1 + (perm - 1) / layout.batch * layout.batch;
        EXPECT_LT(IndexOf({batchFirst, JobKind::Bounds, layout.boundJobs - 1}, layout), first) << i;
      }
    }
  }
}

}  // namespace
}  // namespace lodscan
