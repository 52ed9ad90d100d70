// Genotype-1 probabilities from flanking markers, against values worked out by hand.
#include "model/qtl_probability.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "map_setup.h"
#include "model/position_groups.h"

namespace lodscan {
namespace {

// Haldane fractions with 0.01 as a 4-byte real: r(5 cM) = 0.0475812899707856 and so on.
constexpr double ONE_MINUS_R5 = 0.95241871002921440424;
constexpr double R5 = 0.047581289970785595759;
constexpr double ONE_MINUS_R15 = 0.87040911282464557875;
constexpr double TOL = 1e-15;

class QtlProbability : public ::testing::Test, public test::ModelWorld {
 protected:
  // The probability, or -1 when the position lies in no interval of the group.
  double P(int ind, int g, double pos) { return QtlGenotypeProbability(in, ind, g, pos).value_or(-1.0); }

  void SetUp() override {
    SetMap({1, 1, 1, 1}, {0.0, 10.0, 20.0, 30.0});
    SetCodes(1, {1, 1, 1, 1});
    SetCodes(2, {1, 0, 3, 3});
    SetCodes(3, {0, 0, 1, 0});
    SetCodes(4, {0, 0, 0, 0});
    SetCodes(5, {3, 3, 3, 3});
    SetCodes(6, {3, 1, 1, 1});
    SetCodes(7, {1, 2, 1, 1});
  }
};

struct Case {
  const char* what;
  int ind;
  double pos;
  double expected;
};

TEST_F(QtlProbability, FlankingMarkerRows) {
  const Case cases[] = {
      {"at an informative marker, code 1", 1, 10.0, 1.0},
      {"at an informative marker, code 3", 5, 10.0, 0.0},
      {"at a marker of code 1, left neighbour of code 3", 6, 10.0, 1.0},
      {"first marker of the group", 1, 0.0, 1.0},
      {"first marker of the group, code 3", 5, 0.0, 0.0},
      {"code 1 on both sides, 5 cM each", 1, 5.0, 0.99751037458744628149},
      {"code 3 on both sides, 5 cM each", 5, 5.0, 0.0024896254125537185105},
      {"missing right neighbour: code 3 at 20 cM is used", 2, 5.0, 0.74875518729372314074},
      {"no marker on the left: code 1 on the right at 15 cM", 3, 5.0, ONE_MINUS_R15},
      {"no marker on the right: code 1 on the left at 5 cM", 3, 25.0, ONE_MINUS_R5},
      {"no informative marker in the group", 4, 5.0, 0.5},
      {"a code other than 1 and 3 tells nothing", 7, 5.0, ONE_MINUS_R5},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(P(c.ind, 1, c.pos), c.expected, TOL) << c.what;
  }
}

// The population's fraction between the position and each flanking marker: one meiosis's
// for a backcross and doubled haploids (the same bits), the lines' R = 2r / (1 + 2r) by
// selfing and R = 4r / (1 + 6r) by sib mating, r Haldane's over the distance on the map.
TEST_F(QtlProbability, InbredLinesTakeTheLinesFraction) {
  const long double r5 = R5, r15 = 1.0L - ONE_MINUS_R15;
  const auto selfing = [](long double r) { return 2 * r / (1 + 2 * r); };
  const auto sibbing = [](long double r) { return 4 * r / (1 + 6 * r); };
  // Codes 1 and 1 at 5 cM each side; 1 at 5 cM and 3 at 15 cM; 1 on the right at 15 cM only.
  const auto both = [](long double a) { return (1 - a) * (1 - a) / ((1 - a) * (1 - a) + a * a); };
  const auto apart = [](long double a, long double b) { return (1 - a) * b / ((1 - a) * b + a * (1 - b)); };
  const struct {
    CrossType cross;
    long double r5, r15;
  } crosses[] = {
      {CrossType::RilSelfing, selfing(r5), selfing(r15)},
      {CrossType::RilSibMating, sibbing(r5), sibbing(r15)},
  };
  for (const auto& c : crosses) {
    in.cross = c.cross;
    EXPECT_NEAR(P(1, 1, 5.0), static_cast<double>(both(c.r5)), TOL) << CrossCode(c.cross);
    EXPECT_NEAR(P(2, 1, 5.0), static_cast<double>(apart(c.r5, c.r15)), TOL) << CrossCode(c.cross);
    EXPECT_NEAR(P(3, 1, 5.0), static_cast<double>(1 - c.r15), TOL) << CrossCode(c.cross);
    EXPECT_EQ(P(1, 1, 10.0), 1.0) << CrossCode(c.cross) << ": at a typed marker";
  }
  in.cross = CrossType::Backcross;
  const double bc[] = {P(1, 1, 5.0), P(2, 1, 5.0), P(3, 1, 5.0), P(2, 1, 17.0)};
  in.cross = CrossType::DoubledHaploid;
  const double dh[] = {P(1, 1, 5.0), P(2, 1, 5.0), P(3, 1, 5.0), P(2, 1, 17.0)};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(std::memcmp(&bc[k], &dh[k], sizeof(double)), 0) << k;
  EXPECT_NEAR(bc[2], ONE_MINUS_R15, TOL);
}

// The lines' fraction is taken over the distance to the nearest typed marker, so a marker
// untyped in the individual changes nothing: the lines of a population are recombinant
// between two loci in the share R(r) of their distance, whatever lies between.
TEST_F(QtlProbability, UntypedMarkerBetweenChangesNothingForInbredLines) {
  for (CrossType cross : {CrossType::RilSelfing, CrossType::RilSibMating, CrossType::Backcross}) {
    in.cross = cross;
    SetMap({1, 1, 1, 1}, {0.0, 10.0, 20.0, 30.0});
    SetCodes(1, {1, 0, 3, 3});
    const double with = P(1, 1, 5.0);
    SetMap({1, 1, 1}, {0.0, 20.0, 30.0});
    SetCodes(1, {1, 3, 3});
    EXPECT_EQ(P(1, 1, 5.0), with) << CrossCode(cross);
  }
}

TEST_F(QtlProbability, OneSidedCodeThreeGivesTheFraction) {
  SetCodes(8, {0, 3, 0, 0});
  EXPECT_NEAR(P(8, 1, 15.0), R5, TOL);   // left only, 5 cM
  EXPECT_NEAR(P(8, 1, 5.0), R5, TOL);    // right only, 5 cM
}

TEST_F(QtlProbability, FarMarkersApproachOneHalf) {
  SetMap({1, 1}, {0.0, 1000.0});
  SetCodes(1, {1, 1});
  EXPECT_NEAR(P(1, 1, 500.0), 0.50004539993981658477, TOL);
}

TEST_F(QtlProbability, ColocatedMarkersWithOppositeCallsCancel) {
  // Two markers at 5.5 cM at the start of the group, as in real data.
  SetMap({1, 1, 1}, {5.5, 5.5, 20.0});
  SetCodes(1, {1, 3, 1});
  SetCodes(2, {3, 1, 1});
  SetCodes(3, {1, 1, 3});
  SetCodes(4, {3, 3, 1});
  EXPECT_EQ(P(1, 1, 5.5), 0.5);
  EXPECT_EQ(P(2, 1, 5.5), 0.5);
  EXPECT_EQ(P(3, 1, 5.5), 1.0);
  EXPECT_EQ(P(4, 1, 5.5), 0.0);
}

TEST_F(QtlProbability, PositionSharedByTwoIntervalsLiesInTheLowerOne) {
  // Markers 2 and 3 share 5.5 cM: at 5.5 the interval is markers 1-2, so marker 2 decides.
  SetMap({1, 1, 1, 1}, {0.0, 5.5, 5.5, 20.0});
  SetCodes(1, {3, 1, 3, 3});
  EXPECT_EQ(P(1, 1, 5.5), 1.0);
}

TEST_F(QtlProbability, MapOutOfOrderUsesTheDistanceBetweenPositions) {
  // Marker 2 is missing, so the right flank is marker 3 at 10 cM, 10 cM from 20 cM.
  SetMap({1, 1, 1, 1}, {0.0, 30.0, 10.0, 40.0});
  SetCodes(1, {1, 0, 1, 1});
  EXPECT_NEAR(P(1, 1, 20.0), 0.9807075202010606715, TOL);
}

TEST_F(QtlProbability, SingleMarkerGroupIsLocatedAtItsMarker) {
  // Group 2 is marker 3 alone; the next group starts below its position.
  SetMap({1, 1, 2, 3, 3}, {0.0, 10.0, 20.0, 0.0, 30.0});
  SetCodes(1, {0, 0, 1, 0, 0});
  SetCodes(2, {0, 0, 3, 0, 0});
  SetCodes(3, {1, 1, 0, 3, 3});
  EXPECT_EQ(P(1, 2, 20.0), 1.0);
  EXPECT_EQ(P(2, 2, 20.0), 0.0);
  EXPECT_EQ(P(3, 2, 20.0), 0.5);
}

TEST_F(QtlProbability, PositionOutsideItsGroupLiesInNoInterval) {
  SetMap({1, 1, 2, 2}, {0.0, 10.0, 50.0, 60.0});
  SetCodes(1, {1, 1, 1, 1});
  const struct {
    const char* what;
    int group;
    double pos;
  } cases[] = {
      {"beyond the last marker, next group's first marker further on", 1, 15.0},
      {"before the first marker", 2, 49.0},
      {"beyond the last group's last marker", 2, 60.5},
      {"a group number with no markers", 3, 0.0},
  };
  for (const auto& c : cases) EXPECT_EQ(P(1, c.group, c.pos), -1.0) << c.what;
  // A fill stops at such a slot.
  fit.slots.QGRP[3] = 1, fit.slots.QPOS[3] = 15.0;
  EXPECT_FALSE(FillQtlProbabilities(in, fit));
}

TEST_F(QtlProbability, FullMarkerTableIsNeverReadBeyondItsEnd) {
  // Tables sized for exactly the markers: group 1 holds all markers but the last, group 2
  // is the last alone at 5 cM. Checked at the old table size and at the largest.
  for (int32_t nmark : {START_MARK, MAX_COUNT}) {
    in = RunInputs{};
    Size(1, nmark);
    in.NMARK = nmark;
    for (int m = 1; m <= nmark; ++m) {
      in.LG[m] = static_cast<int16_t>(m < nmark ? 1 : 2);
      in.POS[m] = m < nmark ? m - 1.0 : 5.0;
      in.GENO[1][m] = 1;
    }
    in.NIND = 1;
    BuildGroupEnds(in);
    in.NGROUP = in.groupsFound;
    ASSERT_EQ(in.NGROUP, 2);
    EXPECT_EQ(P(1, 2, 5.0), 1.0);
    EXPECT_EQ(P(1, 1, nmark - 2.0), 1.0);
    for (double beyond : {5.5, 4.5}) EXPECT_EQ(P(1, 2, beyond), -1.0) << beyond;
    EXPECT_EQ(P(1, 1, nmark - 1.5), -1.0);
    // A fill at the last marker's group reads no marker beyond the table.
    fit.slots.QGRP[1] = fit.slots.QGRP[2] = fit.slots.QGRP[3] = 2;
    fit.slots.QPOS[1] = fit.slots.QPOS[2] = fit.slots.QPOS[3] = 5.0;
    EXPECT_TRUE(FillQtlProbabilities(in, fit));
    EXPECT_EQ(fit.PQ[3][1], 1.0);
  }
}

TEST_F(QtlProbability, FillComputesEverySlotOfEveryIndividual) {
  SetMap({1, 1, 2, 2}, {0.0, 10.0, 0.0, 10.0});
  in.NIND = 2;
  SetCodes(1, {3, 1, 1, 3});
  SetCodes(2, {1, 1, 3, 1});
  fit.PQ[1][3] = -7.0;  // beyond NIND: left alone
  fit.slots.QGRP[1] = 1, fit.slots.QPOS[1] = 2.5;
  fit.slots.QGRP[2] = 2, fit.slots.QPOS[2] = 7.5;
  fit.slots.QGRP[3] = 2, fit.slots.QPOS[3] = 0.0;
  EXPECT_TRUE(FillQtlProbabilities(in, fit));
  // Flanks 2.5 cM and 7.5 cM away, by slot: codes (3, 1), (1, 3), the marker itself.
  EXPECT_NEAR(fit.PQ[1][1], 0.25031217479583695666, TOL);
  EXPECT_NEAR(fit.PQ[2][1], 0.25031217479583695666, TOL);
  EXPECT_EQ(fit.PQ[3][1], 1.0);
  // Codes (1, 1), (3, 1), the marker itself.
  EXPECT_NEAR(fit.PQ[1][2], 0.99813239209865897633, TOL);
  EXPECT_NEAR(fit.PQ[2][2], 0.74968782520416304334, TOL);
  EXPECT_EQ(fit.PQ[3][2], 0.0);
  EXPECT_EQ(fit.PQ[1][3], -7.0);
}

// The groups of a scan position made from the individuals' flanking markers are those of the
// probabilities a fit fills there, bit for bit: every position of a map with missing calls
// (some runs of them), a code other than 1 and 3, two markers at one position, a group of one
// marker and positions at markers, including positions that share an interval.
TEST_F(QtlProbability, GroupsOfScanPositionsAreThoseOfTheFilledProbabilities) {
  const int n = 60;
  Size(n, 12);
  SetMap({1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3}, {0.0, 4.0, 4.0, 11.5, 20.0, 33.0, 0.0, 8.0, 9.0, 21.0, 30.0, 0.0});
  std::mt19937 rng(27);
  for (int i = 1; i <= n; ++i) {
    for (int m = 1; m <= 12; ++m) {
      const unsigned draw = rng() % 20;
      in.GENO[i][m] = static_cast<int16_t>(draw < 3 ? 0 : draw == 3 ? 2 : (draw % 2 ? 1 : 3));
    }
    if (i % 7 == 0) in.GENO[i][2] = in.GENO[i][3] = in.GENO[i][4] = 0;  // a run of missing calls
  }
  in.NIND = n;
  const struct {
    int32_t g;
    double p;
  } positions[] = {{1, 0.0}, {1, 2.0}, {1, 3.0}, {1, 4.0}, {1, 7.5}, {1, 11.5}, {1, 33.0}, {2, 0.0},
                   {2, 8.5}, {2, 15.0}, {2, 16.0}, {2, 30.0}, {3, 0.0}};
  ScanGrouping grouping;
  for (const auto& at : positions) {
    SCOPED_TRACE(at.p);
    fit.slots.QGRP[1] = fit.slots.QGRP[2] = fit.slots.QGRP[3] = at.g;
    fit.slots.QPOS[1] = fit.slots.QPOS[2] = fit.slots.QPOS[3] = at.p;
    ASSERT_TRUE(FillQtlProbabilities(in, fit));
    BoundColumns columns;
    columns.degree[0] = columns.degree[1] = true;
    const PositionGroups filled = GroupsAtPosition(fit.PQ[3], n, columns);
    std::vector<uint16_t> group;
    std::vector<double> p;
    std::vector<int32_t> size;
    ASSERT_TRUE(GroupsAtScanPosition(in, at.g, at.p, grouping, group, p, size));
    EXPECT_EQ(group, filled.group);
    EXPECT_EQ(size, filled.size);
    ASSERT_EQ(p.size(), filled.p.size());
    EXPECT_EQ(std::memcmp(p.data(), filled.p.data(), sizeof(double) * p.size()), 0);
  }
  std::vector<uint16_t> group;
  std::vector<double> p;
  std::vector<int32_t> size;
  EXPECT_FALSE(GroupsAtScanPosition(in, 1, 40.0, grouping, group, p, size));
}

}  // namespace
}  // namespace lodscan
