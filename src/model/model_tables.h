// The likelihood's work area: class-mean coefficients, rounded class means and class weights.
#pragma once

namespace lodscan {

inline constexpr int NCLASS = 8;

// Indexed from 1 like the run state's tables; entry 0 is never used.
struct ModelTables {
  double COEF[NCLASS + 1];       // copy of X(1..8) made by every feasible mapping
  float CLASSMEAN[NCLASS + 1];   // class means, held as 4-byte reals
  double CLASSW[NCLASS + 1];     // class weights of the individual being evaluated
};

// The run's one instance; zero at program start.
extern ModelTables MT;

// Sets the work area back to zero (tests).
void ResetModelTables();

}  // namespace lodscan
