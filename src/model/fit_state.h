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

// A weight row with the probabilities it was formed from.
struct CachedWeightRow {
  bool formed;
  double p[NSLOT + 1];
  ClassWeightRow row;
};

// Scratch of the likelihood, indexed from 1 like the run inputs' tables.
struct LikelihoodWork {
  double COEF[NCLASS + 1];      // copy of X(1..8) made by every feasible mapping
  float CLASSMEAN[NCLASS + 1];  // class means, held as 4-byte reals
  double CLASSW[NCLASS + 1];    // class weights of the last individual evaluated
  CachedWeightRow rows[MAX_IND + 1];
  double residuals[MAX_IND + 1];
};

// One fit's state. NPAR is the parameter count in use (0 for good once a search met an
// infeasible start); LINKED selects the model with the gene slots (1) or without (0);
// TRAIT points at the analysed trait's values of the data being fitted, 1..NIND.
struct FitState {
  int32_t NPAR;
  ParameterPoint point;
  int32_t LINKED;
  GeneSlots slots;
  double PQ[NSLOT + 1][MAX_IND + 1];
  const double* TRAIT;
  LikelihoodWork work;
};

}  // namespace lodscan
