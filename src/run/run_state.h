// The one data area of a run: counts, tables and scalars shared by every subsystem.
#pragma once

#include <cstdint>

namespace lodscan {

inline constexpr int MAX_IND = 500;
inline constexpr int MAX_TRAIT = 10;
inline constexpr int MAX_MARK = 100;
inline constexpr int IMAX_PARAMETERS = 30;
inline constexpr int MAX_FIX = 2;
inline constexpr int NSLOT = 3;
inline constexpr int TEXT_LEN = 255;  // file names, format texts, scratch line
inline constexpr int PNAME_LEN = 12;

// Tables are indexed from 1 as the program's documents number them (GRPEND from 0);
// row and column 0 are never used. Everything is zero at program start.
struct RunState {
  // Counts.
  int32_t NIND, NTRAIT, NMARK, NGROUP, ITRAIT, NFIX, NPAR;

  // Phenotypes Y(i, t) and genotype codes GENO(i, m).
  double Y[MAX_IND + 1][MAX_TRAIT + 1];
  int16_t GENO[MAX_IND + 1][MAX_MARK + 1];

  // Marker map and group boundaries: group g holds markers GRPEND(g-1)+1 .. GRPEND(g).
  int16_t LG[MAX_MARK + 1];
  double POS[MAX_MARK + 1];
  int16_t GRPEND[MAX_MARK + 1];
  int32_t groupsFound;  // number of label runs found when GRPEND was built

  // Parameter table, rows 1..NPAR in use.
  char PNAME[IMAX_PARAMETERS + 1][PNAME_LEN];
  int32_t LINK[IMAX_PARAMETERS + 1];
  int32_t LINK2[IMAX_PARAMETERS + 1];  // third item of a parameter line: stored, not used
  int32_t FREE[IMAX_PARAMETERS + 1];
  double X[IMAX_PARAMETERS + 1];
  double STEP[IMAX_PARAMETERS + 1];
  double GL[IMAX_PARAMETERS + 1];
  double GR[IMAX_PARAMETERS + 1];
  double XSAVE[IMAX_PARAMETERS + 1];
  double STEPSAVE[IMAX_PARAMETERS + 1];

  // Fixed genes from the control file.
  int32_t FIXGRP[MAX_FIX + 1];
  double FIXPOS[MAX_FIX + 1];

  // Gene slots of the model and their genotype-1 probabilities PQ(s, i).
  int32_t QGRP[NSLOT + 1];
  double QPOS[NSLOT + 1];
  double PQ[NSLOT + 1][MAX_IND + 1];
  int32_t LINKED;

  // Fit and scan state.
  int32_t ITER;
  double LH0, LH, LHMAX, SCANSTEP, SCANPOS;

  // Permutation test.
  int32_t NPERM, IPERM;
  double YSAVE[MAX_IND + 1][MAX_TRAIT + 1];

  // Texts, blank-padded, not NUL-terminated.
  char DATAFILE[TEXT_LEN], PARFILE[TEXT_LEN], RESFILE[TEXT_LEN];
  char LGFMT[TEXT_LEN], POSFMT[TEXT_LEN], INDFMT[TEXT_LEN];
  char SCRATCH[TEXT_LEN];
};

// The run's one instance.
extern RunState RS;

// Sets every field of the run state back to zero (program start; tests).
void ResetRunState();

// Builds GRPEND from LG (runs of equal labels in marker order) and records the
// number of groups found in RS.groupsFound (1 when NMARK is 0 or 1).
void BuildGroupEnds();

}  // namespace lodscan
