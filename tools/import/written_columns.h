// The data file's trait columns: the traits under the transformation chosen, then the covariates.
#pragma once

#include <string>
#include <vector>

#include "import/cross.h"
#include "import/cross_reader.h"

namespace lodscan::import {

// How the analysed values of a trait map back to those measured.
struct TraitWayBack {
  std::vector<double> analysed;  // what the program's transformation must give (NaN where missing); empty under fixed
  bool linear = false;           // measured (log10 of it under log) = offset + scale x analysed
  double scale = 0.0, offset = 0.0;
};

struct WrittenColumns {
  std::vector<std::vector<double>> columns;  // T traits then C covariates, one value per kept individual (NaN: NA)
  int decimals = 0;                          // decimals to show
  std::vector<TraitWayBack> traits;          // one per trait
};

// Under none the values measured, under log their log10, under rank their rank-based
// inverse normal scores (normal_scores.h), standardised alike (measured_trait.h); under
// fixed the values as the CSV gives them. A trait without a value, or with one value in
// every individual, ends the import.
WrittenColumns ColumnsToWrite(const Cross& cross, TraitTransform transform);

// Under --transform none, one warning for the traits that are strongly skewed: sample
// skewness (the third central moment over the cube of the standard deviation, both over n)
// above SKEWED in size, naming --transform log and rank; empty when none is.
inline constexpr double SKEWED = 2.0;
std::string SkewWarning(const Cross& cross);

}  // namespace lodscan::import
