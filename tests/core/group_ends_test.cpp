// Group boundaries: runs of equal labels in marker order, numbered in order.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/run_inputs.h"

namespace lodscan {
namespace {

// `labels` gives markers 1 to n in order, and `ends` gives the expected GRPEND. Its first entry is
// 0, and entry g is the last marker of group g. For {3, 3, 5, 5, 1} the runs end at markers 2, 4
// and 5, giving {0, 2, 4, 5}.
struct GroupCase {
  std::vector<int16_t> labels;
  std::vector<int16_t> ends;  // GRPEND(0..groups found)
};

class GroupEnds : public testing::TestWithParam<GroupCase> {};

TEST_P(GroupEnds, BuiltFromLabelRuns) {
  const GroupCase& c = GetParam();
  const auto inputs = std::make_unique<RunInputs>();
  RunInputs& in = *inputs;
  in.NMARK = static_cast<int32_t>(c.labels.size());
  // LG is read from index 1, so marker m of the case goes to LG[m + 1].
  for (size_t m = 0; m < c.labels.size(); ++m) in.LG[m + 1] = c.labels[m];
  BuildGroupEnds(in);
  // `ends` carries the leading 0, so the expected group count is one less than its size.
  ASSERT_EQ(in.groupsFound, static_cast<int32_t>(c.ends.size()) - 1);
  for (size_t g = 0; g < c.ends.size(); ++g) EXPECT_EQ(in.GRPEND[g], c.ends[g]) << "group " << g;
}

INSTANTIATE_TEST_SUITE_P(Maps, GroupEnds,
                         testing::Values(GroupCase{{3, 3, 5, 5, 1}, {0, 2, 4, 5}},
                                         // Equal labels that are not neighbours are different groups.
                                         GroupCase{{1, 1, 2, 1}, {0, 2, 3, 4}},
                                         GroupCase{{7}, {0, 1}},
                                         // No marker still counts one group.
                                         GroupCase{{}, {0, 1}}));

// Giving each marker a label of its own makes nmark groups with GRPEND[g] = g. This fills GRPEND
// to its last entry at both START_MARK and MAX_COUNT markers, once the tables are sized for nmark.
TEST(GroupEnds, EveryMarkerItsOwnGroupFillsTheWholeList) {
  const auto inputs = std::make_unique<RunInputs>();
  RunInputs& in = *inputs;
  for (int32_t nmark : {START_MARK, MAX_COUNT}) {
    SizeTables(in, 1, 1, nmark);
    in.NMARK = nmark;
    for (int m = 1; m <= nmark; ++m) in.LG[m] = static_cast<int16_t>(m);
    BuildGroupEnds(in);
    EXPECT_EQ(in.groupsFound, nmark);
    for (int g = 0; g <= nmark; ++g) ASSERT_EQ(in.GRPEND[g], g);
  }
}

}  // namespace
}  // namespace lodscan
