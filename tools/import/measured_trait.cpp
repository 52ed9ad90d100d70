// The traits written as measured: values the program's fixed transformation turns into the traits standardised.
#include "import/measured_trait.h"

#include <algorithm>
#include <cmath>

#include "run/trait_transform.h"

namespace lodscan::import {

namespace {

// z of each value, NaN kept, and the mean and standard deviation it was made with.
struct Standard {
  // The mean and standard deviation are long double, so the later offset is formed with their
  // extra precision.
  MeasuredTrait trait;
  long double mean = 0.0L, sd = 0.0L;
};

Standard Standardised(const std::vector<double>& measured) {
  Standard standard;
  MeasuredTrait& trait = standard.trait;
  // n counts the values that are not NaN; with none, the result has an empty `analysed` and scale
  // 0.
  long double sum = 0.0L, n = 0.0L;
  for (double y : measured) {
    if (std::isnan(y)) continue;
    sum += y;
    n += 1.0L;
  }
  if (n == 0.0L) return standard;
  const long double mean = sum / n;
  long double squares = 0.0L;
  for (double y : measured) {
    if (!std::isnan(y)) squares += (y - mean) * (y - mean);
  }
  // Divides by n, not n - 1: the population standard deviation.
  const long double sd = std::sqrt(squares / n);
  for (double y : measured) trait.analysed.push_back(std::isnan(y) ? y : static_cast<double>((y - mean) / sd));
  trait.scale = static_cast<double>(sd);
  standard.mean = mean;
  standard.sd = sd;
  return standard;
}

double Lowest(const std::vector<double>& values) {
  double lowest = INFINITY;
  for (double v : values) {
    if (!std::isnan(v)) lowest = std::min(lowest, v);
  }
  return lowest;
}

}  // namespace

std::vector<MeasuredTrait> MeasuredTraitValues(const std::vector<std::vector<double>>& measured) {
  std::vector<Standard> traits;
  double lowest = INFINITY;
  for (const auto& values : measured) {
    traits.push_back(Standardised(values));
    // The lowest z over all traits sets one shift shared by every trait.
    lowest = std::min(lowest, Lowest(traits.back().trait.analysed));
  }
  // floor is half the image of 0, and the shift only raises. For example, a lowest z of -3 against
  // a floor of -1.385 gives shift 1.615, while a lowest z of -1 gives 0.
  const double floor = TransformedTrait(0.0) / 2.0;
  const double shift = lowest < floor ? floor - lowest : 0.0;
  std::vector<MeasuredTrait> result;
  for (Standard& standard : traits) {
    MeasuredTrait& trait = standard.trait;
    for (double& t : trait.analysed) {
      if (std::isnan(t)) {
        trait.written.push_back(t);
        continue;
      }
      t += shift;
      trait.written.push_back(UntransformedTrait(t));
    }
    // offset = mean - sd x shift makes y = offset + scale x analysed. For example, mean 10, sd 2
    // and shift 1 give 8 + 2(z + 1) = 10 + 2z.
    trait.offset = static_cast<double>(standard.mean - standard.sd * static_cast<long double>(shift));
    result.push_back(std::move(trait));
  }
  return result;
}

}  // namespace lodscan::import
