// The capacities of the program that an imported cross must fit, and the positions its result file shows.
#pragma once

#include "core/limits.h"

namespace lodscan::import {

inline constexpr int MAX_INDIVIDUALS = lodscan::MAX_COUNT;  // the counts line (4I4) holds at most 9999
inline constexpr int MAX_MARKERS = lodscan::MAX_COUNT;
inline constexpr int MAX_TRAIT_COLUMNS = lodscan::MAX_COUNT;  // traits and covariates together
inline constexpr int MAX_LABEL = 32767;                // group labels are 2-byte integers
inline constexpr int FORMAT_LINE = lodscan::TEXT_LEN;  // columns of a data file line that are read

// A position line of the result file shows the position in 6 columns with 2 decimals.
inline constexpr double LOWEST_POSITION = -99.99;
inline constexpr double HIGHEST_POSITION = 999.99;

}  // namespace lodscan::import
