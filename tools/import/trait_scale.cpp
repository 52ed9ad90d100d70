// The program's fixed trait transformation, worked the way the program works it, and its summary figures.
#include "import/trait_scale.h"

#include <algorithm>
#include <cmath>

#include "run/trait_transform.h"  // for its constants only

namespace lodscan::import {

double TransformedTrait(double y) {
  const long double powered = std::pow(static_cast<long double>(y), static_cast<long double>(TRANS_LAMBDA));
  const double boxCox = static_cast<double>((powered - 1.0L) * static_cast<long double>(TRANS_RLAMBDA));
  if (!std::isfinite(boxCox)) return boxCox;
  return static_cast<double>((static_cast<long double>(boxCox) - static_cast<long double>(TRANS_MEAN)) *
                             static_cast<long double>(TRANS_RSD));
}

TraitScale ScaleOf(const std::vector<double>& values) {
  TraitScale scale;
  if (values.empty()) return scale;
  std::vector<double> t;
  t.reserve(values.size());
  for (double y : values) t.push_back(TransformedTrait(y));
  long double sum = 0.0L;
  for (double v : t) sum += v;
  scale.mean = static_cast<double>(sum / static_cast<long double>(t.size()));
  long double squares = 0.0L;
  for (double v : t) squares += (v - static_cast<long double>(scale.mean)) * (v - static_cast<long double>(scale.mean));
  scale.variance = static_cast<double>(squares / static_cast<long double>(t.size()));
  const auto [low, high] = std::minmax_element(t.begin(), t.end());
  scale.low = *low;
  scale.high = *high;
  return scale;
}

}  // namespace lodscan::import
