// The trait written for --transform none: values that the program's fixed transformation turns into the trait as measured, standardised.
#include "import/measured_trait.h"

#include <algorithm>
#include <cmath>

#include "run/trait_transform.h"

namespace lodscan::import {

MeasuredTrait MeasuredTraitValues(const std::vector<double>& measured) {
  MeasuredTrait trait;
  if (measured.empty()) return trait;
  long double sum = 0.0L;
  for (double y : measured) sum += y;
  const long double n = static_cast<long double>(measured.size());
  const long double mean = sum / n;
  long double squares = 0.0L;
  for (double y : measured) squares += (y - mean) * (y - mean);
  const long double sd = std::sqrt(squares / n);
  for (double y : measured) trait.analysed.push_back(static_cast<double>((y - mean) / sd));
  const double lowest = *std::min_element(trait.analysed.begin(), trait.analysed.end());
  const double floor = TransformedTrait(0.0) / 2.0;
  const double shift = lowest < floor ? floor - lowest : 0.0;
  for (double& t : trait.analysed) {
    t += shift;
    trait.written.push_back(UntransformedTrait(t));
  }
  trait.scale = static_cast<double>(sd);
  trait.offset = static_cast<double>(mean - sd * static_cast<long double>(shift));
  return trait;
}

}  // namespace lodscan::import
