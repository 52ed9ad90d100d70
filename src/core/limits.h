// Counts a data file can declare, the fixed capacities of the parameter table, and text lengths.
#pragma once

namespace lodscan {

// The data file's counts line is read with four fields of four columns (4I4), so it can
// declare at most 9999 individuals, traits and markers: the run's tables are sized from
// the counts it declares.
inline constexpr int MAX_COUNT = 9999;
// The permutation test moves whole rows of at least this many trait columns, whatever the
// trait count (a file of up to ten traits gets ten columns, as it always has).
inline constexpr int MAX_TRAIT = 10;
inline constexpr int IMAX_PARAMETERS = 30;
inline constexpr int MAX_FIX = 2;
// Covariates' coefficients are parameters 10 to 30 of the parameter table.
inline constexpr int MAX_COVARIATE = IMAX_PARAMETERS - 9;
inline constexpr int NSLOT = 3;
inline constexpr int NCLASS = 8;
inline constexpr int TEXT_LEN = 255;  // file names, format texts, scratch line
inline constexpr int PNAME_LEN = 12;

// Table sizes a run's inputs and fit states start with, before a data file's counts are known.
inline constexpr int START_IND = 500;
inline constexpr int START_MARK = 100;

}  // namespace lodscan
