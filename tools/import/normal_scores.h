// Rank-based inverse normal scores: each value's rank, ties given their mean rank, taken to a normal quantile.
#pragma once

#include <vector>

namespace lodscan::import {

// The standard normal quantile of p, 0 < p < 1 (Wichura's algorithm AS 241, about 16
// significant digits).
double NormalQuantile(double p);

// For the n values that are not NaN: the quantile of (rank - 3/8) / (n + 1/4) (Blom's
// offset), where rank runs from 1 for the smallest and values that tie share their mean
// rank. A NaN stays NaN.
std::vector<double> RankNormalScores(const std::vector<double>& values);

}  // namespace lodscan::import
