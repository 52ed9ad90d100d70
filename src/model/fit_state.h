// The working state that one fit owns: its point, gene slots, probabilities and likelihood scratch.
#pragma once

#include <cstdint>

#include "core/limits.h"
#include "core/parameter_point.h"

namespace lodscan {

// Where the three genes of the model sit: (QGRP(s), QPOS(s)) for slots s = 1..3.
struct GeneSlots {
  int32_t QGRP[NSLOT + 1];
  double QPOS[NSLOT + 1];
};

// The eight weights of one individual, and the classes whose weight is not 0 in class order.
struct ClassWeightRow {
  double w[NCLASS + 1];
  int32_t nonzero;
  int8_t cls[NCLASS];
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
};

// Scratch of the likelihood, indexed from 1 like the run inputs' tables.
struct LikelihoodWork {
  double COEF[NCLASS + 1];      // copy of X(1..8) made by every feasible mapping
  float CLASSMEAN[NCLASS + 1];  // class means, held as 4-byte reals
  double CLASSW[NCLASS + 1];    // class weights of the last individual evaluated

  // The groups of the fit's individuals: GROUP(i) is individual i's group, 0..NGROUPS-1.
  int32_t NGROUPS;
  int16_t GROUP[MAX_IND + 1];
  TraitGroup groups[MAX_IND];

  // The groups' expected values and the residuals of the exact evaluation, kept while the
  // class means keep their bits and the groups stay; the log10 density's constants, kept
  // while the variance keeps its bits.
  bool residualsKept;
  float residualMeans[NCLASS + 1];
  double residuals[MAX_IND + 1];
  bool densityKept;
  double densityVariance;
  long double twoV, log10C;
};

// How the fit's searches compare likelihoods: exactly at every evaluation, or from a fast
// value with a bound on its distance from the exact one (exact only where the bound cannot
// decide); the checking mode makes both and stops the program when the bound is broken.
enum class LikelihoodMode { Exact, Fast, Checked };

// One fit's state. NPAR is the parameter count in use (0 for good once a search met an
// infeasible start); LINKED selects the model with the gene slots (1) or without (0);
// TRAIT points at the analysed trait's values of the data being fitted, 1..NIND. The
// groups of the likelihood's work area are formed anew whenever LINKED, TRAIT or PQ change.
struct FitState {
  LikelihoodMode mode;
  int32_t NPAR;
  ParameterPoint point;
  int32_t LINKED;
  GeneSlots slots;
  double PQ[NSLOT + 1][MAX_IND + 1];
  const double* TRAIT;
  LikelihoodWork work;
};

}  // namespace lodscan
