// Group boundaries: runs of equal labels in marker order, numbered in order.
#include <gtest/gtest.h>

#include <vector>

#include "run/run_state.h"

namespace lodscan {
namespace {

struct GroupCase {
  std::vector<int16_t> labels;
  std::vector<int16_t> ends;  // GRPEND(0..groups found)
};

class GroupEnds : public testing::TestWithParam<GroupCase> {};

TEST_P(GroupEnds, BuiltFromLabelRuns) {
  const GroupCase& c = GetParam();
  ResetRunState();
  RS.NMARK = static_cast<int32_t>(c.labels.size());
  for (size_t m = 0; m < c.labels.size(); ++m) RS.LG[m + 1] = c.labels[m];
  BuildGroupEnds();
  ASSERT_EQ(RS.groupsFound, static_cast<int32_t>(c.ends.size()) - 1);
  for (size_t g = 0; g < c.ends.size(); ++g) EXPECT_EQ(RS.GRPEND[g], c.ends[g]) << "group " << g;
}

INSTANTIATE_TEST_SUITE_P(Maps, GroupEnds,
                         testing::Values(GroupCase{{3, 3, 5, 5, 1}, {0, 2, 4, 5}},
                                         // Equal labels that are not neighbours are different groups.
                                         GroupCase{{1, 1, 2, 1}, {0, 2, 3, 4}},
                                         GroupCase{{7}, {0, 1}},
                                         // No marker still counts one group.
                                         GroupCase{{}, {0, 1}}));

TEST(GroupEnds, EveryMarkerItsOwnGroupFillsTheWholeList) {
  ResetRunState();
  RS.NMARK = MAX_MARK;
  for (int m = 1; m <= MAX_MARK; ++m) RS.LG[m] = static_cast<int16_t>(m);
  BuildGroupEnds();
  EXPECT_EQ(RS.groupsFound, MAX_MARK);
  for (int g = 0; g <= MAX_MARK; ++g) EXPECT_EQ(RS.GRPEND[g], g);
}

}  // namespace
}  // namespace lodscan
