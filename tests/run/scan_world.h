// Test helper: a small run of two groups, random calls and a trait with an effect, ready to scan.
#pragma once

#include <gtest/gtest.h>

#include <random>

#include "model/map_setup.h"

namespace lodscan::test {

// Two groups of three markers, 40 individuals with random calls (some missing), a trait
// with an effect at the first group, the example's model: mean, gene 3 and variance free.
class ScanWorld : public ::testing::Test, public test::ModelWorld {
 protected:
  void SetUp() override {
    Size(40, 6);
    SetMap({1, 1, 1, 2, 2, 2}, {0.0, 12.0, 30.0, 0.0, 20.0, 41.0});
    in.NGROUP = 2;
    in.NTRAIT = 1;
    in.ITRAIT = 1;
    in.SCANSTEP = 5.0;
    std::mt19937_64 rng(4);
    std::normal_distribution<double> normal(0.0, 1.0);
    for (int i = 1; i <= 40; ++i) {
      for (int m = 1; m <= 6; ++m) in.GENO[i][m] = static_cast<int16_t>(rng() % 7 == 0 ? 0 : (rng() % 2 ? 1 : 3));
      in.Y[i][1] = 0.4 * (in.GENO[i][2] == 1 ? 1.0 : 0.0) + normal(rng);
      Y[i] = in.Y[i][1];
    }
    in.NIND = 40;
    SetPlainModel();
    SetParameter(1, 1, 1, 0.0, -10.0, 10.0);
    SetParameter(4, 4, 1, 0.0, -5.0, 5.0);
    SetParameter(9, 9, 1, 1.0, 0.001, 10.0);
    for (int h = 1; h <= 9; ++h) in.STEP[h] = 0.1;
    Finish();
  }

  void Finish() {
    for (int h = 1; h <= IMAX_PARAMETERS; ++h) {
      in.X[h] = X[h];
      in.XSAVE[h] = X[h];
      in.STEPSAVE[h] = in.STEP[h];
    }
    NormaliseTies(in);
  }
};

}  // namespace lodscan::test
