// The --traits list read and resolved; the peaks table's rules: a group's peak and interval, values as written.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "run/trait_list.h"
#include "run/trait_tables.h"

namespace lodscan {
namespace {

// Each list is first checked for form by TraitListFault and then resolved against five trait
// columns; repeats and overlapping ranges collapse and the result is ascending, so "1-3,2,5" gives
// 1, 2, 3, 5 and "5,1-2" gives 1, 2, 5.
TEST(TraitList, ListsResolveToAscendingColumnsOnce) {
  const struct {
    std::string list;
    std::vector<int32_t> manifest;
    std::vector<int32_t> columns;
  } cases[] = {
      {"all", {}, {1, 2, 3, 4, 5}},
      {"all", {2, 4}, {2, 4}},  // the manifest's traits, never its covariates
      {"3", {}, {3}},
      {"1-3,2,5", {}, {1, 2, 3, 5}},
      {"5,1-2", {}, {1, 2, 5}},
      {"4-4", {}, {4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(TraitListFault(c.list), "");
    std::string fault;
    // A non-empty manifest limits "all" to the manifest's trait columns, here 2 and 4, instead of
    // every column from 1 to the count.
    EXPECT_EQ(ResolveTraitList(c.list, 5, c.manifest, fault), c.columns);
    EXPECT_EQ(fault, "");
  }
  // FirstListedTrait gives the smallest column the list names, not the first one written: "7,3-9"
  // gives 3, and "all" gives column 1.
  EXPECT_EQ(FirstListedTrait("7,3-9"), 3);
  EXPECT_EQ(FirstListedTrait("all"), 1);
}

TEST(TraitList, FaultsAreNamed) {
  const struct {
    std::string list;
    std::string says;
  } malformed[] = {{"", "'' is not a trait column"},    {"1,,2", "'' is not a trait column"},
                   {"a", "'a' is not"},                  {"0", "'0' is not"},
                   {"10000", "'10000' is not"},          {"3-1", "runs backwards"},
                   {"1-", "'1-' is not"},                {"-2", "'-2' is not"},
                   {"1 ,2", "'1 ' is not"},              {"ALL", "'ALL' is not"}};
  // Messages are matched by substring, so only the quoted part is fixed; empty items, zero, too
  // many digits, a leading or trailing dash, a space, a backward range and upper-case ALL are each
  // refused.
  for (const auto& c : malformed) {
    SCOPED_TRACE(c.list);
    EXPECT_NE(TraitListFault(c.list).find(c.says), std::string::npos) << TraitListFault(c.list);
  }
  std::string fault;
  // Form alone is not enough: "2,6" is well formed, but column 6 lies beyond the five columns, so
  // resolution gives an empty list and names the fault.
  EXPECT_TRUE(ResolveTraitList("2,6", 5, {}, fault).empty());
  EXPECT_EQ(fault, "trait column 6 is not in the data file, which holds 5 traits");
}

TEST(PeaksTable, ValuesAsTheResultFileWritesThem) {
  // WrittenValue rounds to the given number of decimals in fixed notation: 0.618534 at 5 gives
  // 0.61853, and 7.606054 gives 7.60605.
  EXPECT_EQ(WrittenValue(0.618534, 5), "0.61853");
  EXPECT_EQ(WrittenValue(-0.5, 5), "-0.50000");
  EXPECT_EQ(WrittenValue(7.606054, 5), "7.60605");
  EXPECT_EQ(WrittenValue(0.0, 2), "0.00");
  EXPECT_EQ(WrittenValue(30.0, 2), "30.00");
  // A value wider than the result file's field is still written in full, not cut to the field.
  EXPECT_EQ(WrittenValue(12345678.9, 5), "12345678.90000") << "wider than the result file's field";
}

// LODs in units of the fifth decimal decide: the first of equal written peaks, an interval
// end that has fallen exactly 1.5, a profile that never falls, and positions not fitted.
TEST(PeaksTable, PeakAndIntervalOfAGroup) {
  // Minus infinity marks a position not fitted; such a position can still end an interval, as in
  // the last case, where the peak at 2 has low 1 and high 3.
  const double NONE = -std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    std::vector<double> lods;
    std::size_t peak, low, high;
  } cases[] = {
      {"one position", {2.0}, 0, 0, 0},
      {"a hill", {0.1, 1.0, 3.0, 4.0, 2.0, 1.0}, 3, 1, 4},
      {"first of equal written peaks", {1.0, 4.000004, 4.000001, 1.0}, 1, 0, 3},
      {"equal below the fifth decimal: written higher", {4.000004, 4.000006}, 1, 0, 1},
      {"a fall of exactly 1.5 ends the interval", {2.5, 4.0, 2.5}, 1, 0, 2},
      {"a fall just under 1.5 does not", {2.50001, 4.0, 2.50001}, 1, 0, 2},
      {"to the group's ends", {3.0, 3.5, 4.0, 3.9, 3.8}, 2, 0, 4},
      {"beyond a fall", {0.0, 3.9, 0.5, 4.0, 4.0, 2.4, 3.0}, 3, 2, 5},
      {"positions not fitted", {NONE, NONE, 5.0, NONE}, 2, 1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each side of the interval ends at the first position whose LOD has fallen at least 1.5 below
    // the peak, that position included, or else at the group's end; in the hill the peak is 4.0 at
    // 3, index 2 (3.0) falls only 1.0, so low is 1 (1.0), and index 4 (2.0) already falls 2.0, so
    // high is 4.
    const GroupPeakIndex at = PeakOfGroup(c.lods);
    EXPECT_EQ(at.peak, c.peak);
    EXPECT_EQ(at.low, c.low);
    EXPECT_EQ(at.high, c.high);
  }
}

TEST(PeaksTable, MaximaTableHasARowPerPermutation) {
  // Each inner vector holds one trait's maxima, one per permutation, so the table turns them into
  // rows per permutation; {1.0, 0.25} is column a, and 2.123456 is written 2.12346.
  EXPECT_EQ(MaximaTableText({"a", "b"}, {{1.0, 0.25}, {2.123456, 3.0}}),
            "permutation\ta\tb\n1\t1.00000\t2.12346\n2\t0.25000\t3.00000\n");
}

}  // namespace
}  // namespace lodscan
