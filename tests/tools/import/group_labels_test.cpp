// Group labels for chromosome names.
#include "import/group_labels.h"

#include <gtest/gtest.h>

namespace lodscan::import {
namespace {

TEST(GroupLabels, NumbersKeptOthersGetTheNextFree) {
  const struct {
    std::vector<std::string> names;
    std::vector<int> labels;
  } cases[] = {
      {{"1", "2", "4"}, {1, 2, 4}},
      {{"1", "X", "2"}, {1, 3, 2}},  // above the largest number, whatever the order
      {{"X", "Y"}, {1, 2}},          // no number at all: from 1
      {{"19", "X", "Y"}, {19, 20, 21}},
      {{"1", "01"}, {1, 2}},  // one label per chromosome
      {{"0", "chr1"}, {0, 1}},
      {{"32767", "X"}, {32767, 1}},  // nothing free above: the smallest free
      {{"40000", "3"}, {4, 3}},      // too large for a label
      {{"-1", "1"}, {2, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GroupLabels(c.names), c.labels) << ::testing::PrintToString(c.names);
  }
}

}  // namespace
}  // namespace lodscan::import
