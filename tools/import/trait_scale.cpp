// The analysed trait's summary figures on the scale the program fits it, by the program's own transformation.
#include "import/trait_scale.h"

#include <algorithm>
#include <cmath>

#include "run/trait_transform.h"

namespace lodscan::import {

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
