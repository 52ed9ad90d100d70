// The working state that one fit owns: its point, gene slots, probabilities and likelihood scratch.
#pragma once

#include <cstdint>
#include <vector>

#include "core/limits.h"
#include "core/parameter_point.h"
#include "core/row_table.h"

namespace lodscan {

// Where the three genes of the model sit: (QGRP(s), QPOS(s)) for slots s = 1..3.
struct GeneSlots {
  int32_t QGRP[NSLOT + 1];
  double QPOS[NSLOT + 1];
};

// The eight weights of one individual, and the classes whose weight is not 0 in class order.
// `bounded`: no weight is negative and they sum to at most 1 + 2u, as the fast value's bound
// assumes (docs/fast-likelihood.md), checked when the row is made.
struct ClassWeightRow {
  double w[NCLASS + 1];
  int32_t nonzero;
  int8_t cls[NCLASS];
  bool bounded;
};

// Individuals whose class-weight rows have the same bits: they share one expected value.
// The trait statistics about the group's mean m are formed once per fit, with 64-bit
// mantissas, and held as 8-byte reals with bounds on their errors: A = sum of (y - m)^2,
// D = sum of (y - m).
struct TraitGroup {
  ClassWeightRow row;
  int32_t n;
  double mean;
  double A, D;
  double errA, errD;
  double E;  // expected value at the class means of the kept residuals
  // The fast value's bound on this group's sum of squares, in powers of a = |d| and of the
  // expected values' error e (docs/fast-likelihood.md, "One group"): base + shift e + n e^2
  // + a (slope + slopeShift e) + curve a^2, the coefficients formed once per fit.
  double errBase, errShift, errSlope, errSlopeShift, errCurve;
};

// Scratch of the likelihood, indexed from 1 like the run inputs' tables. Its tables are
// sized once for the run's individuals (SizeFitState); a fit and its search allocate nothing.
struct LikelihoodWork {
  double COEF[NCLASS + 1];      // copy of X(1..8) made by every feasible mapping
  float CLASSMEAN[NCLASS + 1];  // class means, held as 4-byte reals
  // The run's covariates (set when the groups are formed) and their coefficients, copied
  // from X(COVPAR(k)) by every feasible mapping; COVCOEF(1..NCOVAR).
  int32_t NCOVAR;
  double COVCOEF[MAX_COVARIATE + 1];

  // The groups of the fit's individuals: GROUP(i) is individual i's group, 0..NGROUPS-1;
  // the sums over the groups of errBase and errShift.
  int32_t NGROUPS;
  double errBaseSum, errShiftSum;
  std::vector<int32_t> GROUP;      // 1..n
  std::vector<TraitGroup> groups;  // 0..n-1

  // The covariates' statistics of the fast value (docs/fast-likelihood.md, "Covariates"),
  // formed with the groups: per group g and covariate k (at g NCOVAR + k - 1) the mean
  // zbar held as an 8-byte real and a bound on |sum of (z - zbar)|; over all individuals,
  // with w = y - m and zeta = z - zbar of the individual's group, P(k) = sum of w zeta_k and
  // R(k, l) = sum of zeta_k zeta_l (at k (MAX_COVARIATE + 1) + l) with bounds on their
  // errors, and the largest |z_k|.
  std::vector<double> covMean, covDrift;
  double covP[MAX_COVARIATE + 1];
  double covErrP[MAX_COVARIATE + 1];
  double covR[(MAX_COVARIATE + 1) * (MAX_COVARIATE + 1)];
  double covErrR[(MAX_COVARIATE + 1) * (MAX_COVARIATE + 1)];
  double covLargest[MAX_COVARIATE + 1];

  // Forming the groups: an open-addressed table of first members (a power of two, more
  // than four times the individuals) and the groups' sums and counts, in four tables when
  // the groups are at most a quarter of the individuals.
  std::vector<int32_t> firstMember;
  std::vector<long double> sums, sumA, sumD;
  std::vector<int32_t> counts;

  // The groups' expected values and the residuals of the exact evaluation, kept while the
  // class means keep their bits and the groups stay; the log10 density's constants, kept
  // while the variance keeps its bits.
  bool residualsKept;
  float residualMeans[NCLASS + 1];
  double residualCoefficients[MAX_COVARIATE + 1];
  std::vector<double> residuals;  // 1..n
  bool densityKept;
  double densityVariance;
  long double twoV, log10C;
  // The fast value's log10 C of the last variances (a search moves the variance back and
  // forth between a few values), by the variance's bits.
  static constexpr int FAST_DENSITY_KEPT = 4;
  int32_t fastDensityCount;
  int32_t fastDensityNext;
  double fastDensityVariance[FAST_DENSITY_KEPT];
  double fastLog10C[FAST_DENSITY_KEPT];

  // The last exact values made for these groups, by the bits of their class means and
  // variance (on which alone the exact value depends): a search compares the same few points
  // again and again. Emptied whenever the groups are formed.
  struct ExactKept {
    float means[NCLASS + 1];
    double coefficients[MAX_COVARIATE + 1];
    double variance;
    double value;
  };
  static constexpr int EXACT_KEPT = 12;
  ExactKept exactKept[EXACT_KEPT];
  int32_t exactKeptCount;
  int32_t exactKeptNext;

  // The groups' expected values of the points whose exact values are made together
  // (ExactValuesAhead), one row of groups per point.
  std::vector<double> aheadE;
};

// How the fit's searches compare likelihoods: exactly at every evaluation, or from a fast
// value with a bound on its distance from the exact one (exact only where the bound cannot
// decide); the checking mode makes both and stops the program when the bound is broken.
enum class LikelihoodMode { Exact, Fast, Checked };

// One fit's state. NPAR is the parameter count in use (0 for good once a search met an
// infeasible start); LINKED selects the model with the gene slots (1) or without (0);
// TRAIT points at the analysed trait's values of the data being fitted, 1..n (n the
// individuals the run's tables hold), followed, when the run has covariates, by their
// values of the same individuals: covariate k of individual i at TRAIT[k (n + 1) + i]. The
// groups of the likelihood's work area are formed anew whenever LINKED, TRAIT or PQ change.
// PQ(s, i) is PQ[s][i]; the recombination fractions between a gene slot's position and the
// markers of its group are formed once per fill into FRACTION, FORMED marking those made.
struct FitState {
  FitState();  // sized for START_IND individuals and START_MARK markers

  LikelihoodMode mode = LikelihoodMode::Fast;
  int32_t NPAR = 0;
  ParameterPoint point{};
  int32_t LINKED = 0;
  GeneSlots slots{};
  RowTable<double> PQ;
  const double* TRAIT = nullptr;
  LikelihoodWork work{};
  std::vector<double> FRACTION;      // 1..NMARK
  std::vector<uint8_t> FORMED;       // 1..NMARK
};

// Sizes the fit's tables for nind individuals and nmark markers (counts below 0 count as
// 0). Throws std::bad_alloc when the memory cannot be had.
void SizeFitState(FitState& fit, int32_t nind, int32_t nmark);

}  // namespace lodscan
