// What a run reads before its first fit: the cross, the map, the parameter table, the fixed genes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/cross_type.h"
#include "core/limits.h"
#include "core/row_table.h"
#include "core/trait_scale.h"

namespace lodscan {

// The scan's positions in a group: every step from its first marker (the default), or
// those and every marker's position as well.
enum class ScanGrid { Default, Markers };

// Tables are indexed from 1 as the user guide numbers them (GRPEND from 0); row and column
// 0 are never used, and entries beyond the counts in use are zero. The data file's reader
// sizes the tables from its counts (SizeTables) before it reads the file's body; until then
// they hold START_IND individuals, MAX_TRAIT traits and START_MARK markers. The input stage
// fills one instance; from the first fit on it is read-only and passed by const reference.
struct RunInputs {
  RunInputs();

  // Counts.
  int32_t NIND{}, NTRAIT{}, NMARK{}, NGROUP{}, ITRAIT{}, NFIX{}, NPAR{};

  // Phenotypes Y(i, t) (column ITRAIT transformed before the first fit), at least MAX_TRAIT
  // columns, a missing value (NA in the data file) a quiet NaN, and genotype codes GENO(i, m).
  // Before the transformation the individuals without a value of trait ITRAIT are removed.
  RowTable<double> Y;
  RowTable<int16_t> GENO;

  // Marker map and group boundaries: group g holds markers GRPEND(g-1)+1 .. GRPEND(g).
  std::vector<int16_t> LG;
  std::vector<double> POS;
  std::vector<int16_t> GRPEND;
  int32_t groupsFound{};  // number of label runs found when GRPEND was built

  // Parameter table, rows 1..NPAR in use. X and STEP are the no-QTL fit's start (STEP after
  // the default-step rule); XSAVE and STEPSAVE the scan fits' start (steps as in the file).
  char PNAME[IMAX_PARAMETERS + 1][PNAME_LEN]{};
  int32_t LINK[IMAX_PARAMETERS + 1]{};
  int32_t LINK2[IMAX_PARAMETERS + 1]{};  // third item of a parameter line: stored, not used
  int32_t FREE[IMAX_PARAMETERS + 1]{};
  double X[IMAX_PARAMETERS + 1]{};
  double STEP[IMAX_PARAMETERS + 1]{};
  double GL[IMAX_PARAMETERS + 1]{};
  double GR[IMAX_PARAMETERS + 1]{};
  double XSAVE[IMAX_PARAMETERS + 1]{};
  double STEPSAVE[IMAX_PARAMETERS + 1]{};

  // The free flags as every search sees them once the ties are applied (a tied parameter
  // is held), and the two counts of free flags: as the file gives them, which the run's
  // first search counts at its entry, and as the ties leave them, which every later one does.
  int32_t FREEFIT[IMAX_PARAMETERS + 1]{};
  int64_t NFREE_FILE{};
  int64_t NFREE_TIED{};

  // Fixed genes from the control file (or --fix): group and position, the name of the
  // group that the user knows (analysis.tsv's chromosome name, else the group's label),
  // and whether --fix gave them.
  int32_t FIXGRP[MAX_FIX + 1]{};
  double FIXPOS[MAX_FIX + 1]{};
  std::string fixedNames[MAX_FIX + 1];
  bool fixedByOption{};

  // From the folder manifest analysis.tsv beside the control file, when there is one: the
  // population, which sets the recombination of the genotype probabilities (a backcross
  // when no manifest names one), whether the manifest named it, and how effects on the
  // analysed trait's scale read on the trait's own.
  CrossType cross = CrossType::Backcross;
  bool crossNamed{};
  TraitScale traitScale;

  // The covariates the manifest names (its `covariate` and `covariate_parameter` rows), in
  // column order: covariate k = 1..NCOVAR is the data file's trait column COVCOL(k), and its
  // coefficient is parameter COVPAR(k); covariateNames(k) is the manifest's name. None: the
  // model without covariates.
  int32_t NCOVAR{};
  int32_t COVCOL[MAX_COVARIATE + 1]{};
  int32_t COVPAR[MAX_COVARIATE + 1]{};
  std::string covariateNames[MAX_COVARIATE + 1];

  // Scan step answered at the console, and the grid of positions it makes.
  double SCANSTEP{};
  ScanGrid grid = ScanGrid::Default;

  // Texts, blank-padded, not NUL-terminated.
  char DATAFILE[TEXT_LEN]{}, PARFILE[TEXT_LEN]{}, RESFILE[TEXT_LEN]{};
  char LGFMT[TEXT_LEN]{}, POSFMT[TEXT_LEN]{}, INDFMT[TEXT_LEN]{};
  char SCRATCH[TEXT_LEN]{};
};

// Sizes the tables for nind individuals, ntrait traits (at least MAX_TRAIT columns) and
// nmark markers, all zero; counts below 0 count as 0. Throws std::bad_alloc when the memory
// cannot be had.
void SizeTables(RunInputs& in, int32_t nind, int32_t ntrait, int32_t nmark);

// Builds GRPEND from LG (runs of equal labels in marker order) and records the number of
// groups found in groupsFound (1 when NMARK is 0 or 1).
void BuildGroupEnds(RunInputs& in);

// Normalises the ties once the parameter table is read: a LINK of -h means no tie and
// becomes h; a tied parameter is held (FREEFIT 0); counts NFREE_FILE and NFREE_TIED.
void NormaliseTies(RunInputs& in);

// Number of individuals that the tables can hold, whatever NIND says (0 to the table's rows).
int32_t IndividualsInTable(const RunInputs& in);

// Number of parameter rows that a count in use covers (0 to IMAX_PARAMETERS): a count of 0
// or below (after an infeasible start) covers none.
int32_t ParametersInTable(int32_t npar);

}  // namespace lodscan
