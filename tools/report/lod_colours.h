// The colours of LOD scores on a study's map: a sequential palette over a logarithmic LOD scale, and the key's values.
#pragma once

#include <vector>

#include "report/scene.h"

namespace lodscan::report_tool {

// From light orange at the lowest LOD through red to dark purple at the highest: darker is
// stronger, and every colour stands out on white. The LODs between lie on a logarithmic
// scale (a linear one where the lowest is not above 0), so that the many peaks just above
// their thresholds and the few very strong ones are told apart alike.
class LodColours {
 public:
  // The scale from the least to the largest of `lods` (0 to 1 without any).
  explicit LodColours(const std::vector<double>& lods);

  double Low() const { return low_; }
  double High() const { return high_; }
  // Where a LOD lies on the scale, from 0 (the lowest) to 1 (the highest), clamped.
  double Share(double lod) const;
  Colour Of(double lod) const { return AtShare(Share(lod)); }
  Colour AtShare(double share) const;
  // Values for the key within the scale: 1, 2 and 5 times powers of ten where at least
  // three of them fall within it, else multiples of an even step; the ends not included.
  std::vector<double> KeyValues() const;

 private:
  double low_ = 0, high_ = 1;
  bool logarithmic_ = false;
};

}  // namespace lodscan::report_tool
