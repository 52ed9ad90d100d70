// The colours of LOD scores on a study's map: a sequential palette over a logarithmic LOD scale, and the key's values.
#include "report/lod_colours.h"

#include <algorithm>
#include <cmath>

#include "report/nice_scale.h"

namespace lodscan::report_tool {

namespace {

// Five stops from light to dark. AtShare blends linearly between the two stops around a share.
constexpr Colour PALETTE[] = {{0.99, 0.80, 0.42}, {0.97, 0.55, 0.24}, {0.86, 0.24, 0.18}, {0.58, 0.07, 0.28},
                              {0.23, 0.03, 0.25}};
constexpr size_t PALETTE_SIZE = sizeof(PALETTE) / sizeof(PALETTE[0]);
// The fewest values of 1, 2 and 5 times a power of ten that make a key.
constexpr size_t LEAST_ROUND_VALUES = 3;
constexpr int KEY_STEPS = 4;

}  // namespace

// With no LODs the defaults of 0 to 1 and a linear scale stay. The scale is logarithmic only when
// every LOD is above 0, because the log of low_ and its ratios need low_ > 0.
LodColours::LodColours(const std::vector<double>& lods) {
  if (lods.empty()) return;
  const auto [low, high] = std::minmax_element(lods.begin(), lods.end());
  low_ = *low;
  high_ = *high;
  logarithmic_ = low_ > 0;
}

// When all LODs are equal (or there is only one), every LOD gets share 1, the darkest colour. In
// log terms, with low 3 and high 30 a LOD of 9.49 gives log(3.16)/log(10) ≈ 0.5. The max keeps the
// log's argument at 1 or more.
double LodColours::Share(double lod) const {
  if (!(high_ > low_)) return 1;
  const double share = logarithmic_ ? std::log(std::max(lod, low_) / low_) / std::log(high_ / low_)
                                    : (lod - low_) / (high_ - low_);
  return std::clamp(share, 0.0, 1.0);
}

Colour LodColours::AtShare(double share) const {
  // A share of 0.6 gives at = 2.4, so k = 2 and t = 0.4. Capping k at PALETTE_SIZE - 2 lets a
  // share of 1 give k = 3 and t = 1, the last stop, without reading past the array.
  const double at = std::clamp(share, 0.0, 1.0) * static_cast<double>(PALETTE_SIZE - 1);
  const size_t k = std::min(static_cast<size_t>(at), PALETTE_SIZE - 2);
  const double t = at - static_cast<double>(k);
  const Colour& a = PALETTE[k];
  const Colour& b = PALETTE[k + 1];
  return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

std::vector<double> LodColours::KeyValues() const {
  std::vector<double> values;
  if (!(high_ > low_)) return values;
  if (logarithmic_) {
    // Starts at the power of ten at or below low_. With low 3 and high 30 the candidates 1, 2, 5,
    // 10 and 20 leave 5, 10 and 20 strictly inside, which is three values and enough.
    for (double power = std::pow(10.0, std::floor(std::log10(low_))); power <= high_; power *= 10)
      for (double factor : {1.0, 2.0, 5.0})
        if (factor * power > low_ && factor * power < high_) values.push_back(factor * power);
    if (values.size() >= LEAST_ROUND_VALUES) return values;
    values.clear();
  }
  // The fallback uses the step NiceStepAtLeast gives for a quarter of the range. Again it keeps
  // only the ticks strictly between the ends.
  for (double v : TicksWithin(low_, high_, NiceStepAtLeast((high_ - low_) / KEY_STEPS)))
    if (v > low_ && v < high_) values.push_back(v);
  return values;
}

}  // namespace lodscan::report_tool
