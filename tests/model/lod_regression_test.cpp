// Whole-model check: with normal errors, the maximized LOD at a position equals the
// least-squares LOD n/2 × log10(RSS0/RSS1) of the trait regressed on the gene probabilities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "model/likelihood.h"
#include "model/qtl_probability.h"
#include "optimize/maximize.h"
#include "map_setup.h"

namespace lodscan {
namespace {

// The model bench of this file's tests, made anew by NewWorld().
std::unique_ptr<test::ModelWorld> world;
void NewWorld() { world = std::make_unique<test::ModelWorld>(); }
test::ModelWorld& W() { return *world; }



constexpr int N = 300;
constexpr double LOD_TOL = 1e-4;

// A small deterministic generator (splitmix64), uniform in (0, 1).
struct Stream {
  uint64_t state;
  double Uniform() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return (static_cast<double>(z >> 11) + 0.5) * 0x1p-53;
  }
  double Normal() {
    const double radius = std::sqrt(-2.0 * std::log(Uniform()));
    return radius * std::cos(6.283185307179586 * Uniform());
  }
  int Genotype() { return Uniform() < 0.5 ? 1 : 3; }
};

double Recombination(double cm) { return 0.5 * (1.0 - std::exp(-2.0 * cm / 100.0)); }

// Walks one backcross chromosome through the loci in map order; the gene at `genePos`
// sits between the markers. Returns the gene's genotype.
int SimulateGroup(Stream& rng, int ind, int firstMarker, const double* pos, int count,
                  double genePos) {
  int g = rng.Genotype();
  double at = pos[0];
  int gene = 0;
  for (int k = 0; k < count; ++k) {
    if (gene == 0 && genePos <= pos[k]) {
      if (rng.Uniform() < Recombination(genePos - at)) g = 4 - g;
      at = genePos;
      gene = g;
    }
    if (rng.Uniform() < Recombination(pos[k] - at)) g = 4 - g;
    at = pos[k];
    W().in.GENO[ind][firstMarker + k] = static_cast<int16_t>(rng.Uniform() < 0.25 ? 0 : g);
  }
  return gene;
}

// Group 1: six markers with a gene at 33 cM; group 2: three markers with a gene at 20 cM.
void SimulateCross() {
  const double pos1[] = {0.0, 12.0, 25.0, 40.0, 55.0, 70.0};
  const double pos2[] = {0.0, 20.0, 45.0};
  NewWorld();
  W().in.NMARK = 9;
  for (int m = 1; m <= 9; ++m) {
    W().in.LG[m] = static_cast<int16_t>(m <= 6 ? 1 : 2);
    W().in.POS[m] = m <= 6 ? pos1[m - 1] : pos2[m - 7];
  }
  BuildGroupEnds(W().in);
  W().in.NGROUP = W().in.groupsFound;
  Stream rng{20240611};
  W().in.NIND = N;
  W().in.ITRAIT = 1;
  for (int i = 1; i <= N; ++i) {
    const int gene1 = SimulateGroup(rng, i, 1, pos1, 6, 33.0);
    const int gene2 = SimulateGroup(rng, i, 7, pos2, 3, 20.0);
    W().Y[i] = 0.3 + 0.6 * (gene1 == 1) + 0.4 * (gene2 == 1) + 0.8 * rng.Normal();
  }
}

// Mean, gene-3 effect and variance free; gene 1's effect free when asked; the rest held at 0.
void SetModel(bool gene1Free) {
  for (int h = 1; h <= 8; ++h) W().SetParameter(h, h, 0, 0.0, -10.0, 10.0);
  W().SetParameter(1, 1, 1, 0.0, -10.0, 10.0);
  W().SetParameter(4, 4, 1, 0.0, -10.0, 10.0);
  if (gene1Free) W().SetParameter(2, 2, 1, 0.0, -10.0, 10.0);
  W().SetParameter(9, 9, 1, 1.0, 0.0, 10.0);
  for (int h = 1; h <= 9; ++h) {
    W().fit.point.STEP[h] = 0.1;
    W().in.XSAVE[h] = W().X[h];
    W().in.STEPSAVE[h] = W().fit.point.STEP[h];
  }
}

// Every fit starts from the saved start point, as the first no-gene fit and the scan do.
double Fit() {
  for (int h = 1; h <= W().in.NPAR; ++h) W().X[h] = W().in.XSAVE[h], W().fit.point.STEP[h] = W().in.STEPSAVE[h];
  W().fit.point.ITER = 0;
  W().Prepare();
  const SearchSpace space{W().fit.NPAR, W().in.FREEFIT, W().in.GL, W().in.GR, W().in.NFREE_TIED};
  Maximize(
      SearchSettings{}, space, W().fit.point, [](ParameterPoint&) { return JudgedLogLikelihood(W().in, W().fit); },
      [](const double* x) { return LogLikelihoodAt(W().in, W().fit, x); });
  return LogLikelihood(W().in, W().fit);
}

// Residual sum of squares of y on an intercept and the given probability rows, by the
// normal equations of the centred regressors.
long double Rss(int rows, const int* slots) {
  long double my = 0, m[2] = {0, 0};
  for (int i = 1; i <= N; ++i) {
    my += W().Y[i];
    for (int a = 0; a < rows; ++a) m[a] += W().fit.PQ[slots[a]][i];
  }
  my /= N;
  for (int a = 0; a < rows; ++a) m[a] /= N;
  long double sxx[2][2] = {{0, 0}, {0, 0}}, sxy[2] = {0, 0}, syy = 0;
  for (int i = 1; i <= N; ++i) {
    const long double y = W().Y[i] - my;
    long double x[2] = {0, 0};
    for (int a = 0; a < rows; ++a) x[a] = W().fit.PQ[slots[a]][i] - m[a];
    syy += y * y;
    for (int a = 0; a < rows; ++a) {
      sxy[a] += x[a] * y;
      for (int b = 0; b < rows; ++b) sxx[a][b] += x[a] * x[b];
    }
  }
  if (rows == 0) return syy;
  if (rows == 1) return syy - sxy[0] * sxy[0] / sxx[0][0];
  const long double det = sxx[0][0] * sxx[1][1] - sxx[0][1] * sxx[1][0];
  const long double b0 = (sxx[1][1] * sxy[0] - sxx[0][1] * sxy[1]) / det;
  const long double b1 = (sxx[0][0] * sxy[1] - sxx[1][0] * sxy[0]) / det;
  return syy - b0 * sxy[0] - b1 * sxy[1];
}

// Fits the no-gene model, then scans group g in steps of 2.5 cM and checks every position.
// With two regressors gene slot 1 holds the fixed gene (fixGroup, fixPos).
void ScanAndCompare(int g, int regressors, int32_t fixGroup, double fixPos) {
  W().fit.LINKED = 0;
  const double lh0 = Fit();
  const long double rss0 = Rss(0, nullptr);
  W().fit.LINKED = 1;
  const double start = W().in.POS[W().in.GRPEND[g - 1] + 1], finish = W().in.POS[W().in.GRPEND[g]];
  int positions = 0;
  for (double p = start; p <= finish; p += 2.5, ++positions) {
    for (int s = 1; s <= 3; ++s) W().fit.slots.QGRP[s] = g, W().fit.slots.QPOS[s] = p;
    if (regressors == 2) W().fit.slots.QGRP[1] = fixGroup, W().fit.slots.QPOS[1] = fixPos;
    FillQtlProbabilities(W().in, W().fit);
    const double lh = Fit();
    const int slots[] = {regressors == 2 ? 1 : 3, 3};
    const long double rss1 = Rss(regressors, slots);
    const double expected = static_cast<double>(N / 2.0L * std::log10(rss0 / rss1));
    EXPECT_NEAR(lh - lh0, expected, LOD_TOL) << "group " << g << " at " << p << " cM";
  }
  EXPECT_GE(positions, 8);
}

TEST(LodRegression, OneScanningGeneMatchesLeastSquaresAtEveryPosition) {
  SimulateCross();
  SetModel(false);
  ScanAndCompare(1, 1, 0, 0.0);
  ScanAndCompare(2, 1, 0, 0.0);
}

TEST(LodRegression, ScanningGeneBesideAFixedGeneMatchesTwoRegressors) {
  SimulateCross();
  SetModel(true);
  ScanAndCompare(1, 2, 2, 20.0);
}

}  // namespace
}  // namespace lodscan
