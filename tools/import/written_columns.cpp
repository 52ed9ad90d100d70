// The data file's trait columns: the traits under the transformation chosen, then the covariates.
#include "import/written_columns.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/tool_error.h"
#include "import/cross_rows.h"
#include "import/measured_trait.h"
#include "import/normal_scores.h"

namespace lodscan::import {

using toolkit::Fail;
using toolkit::Place;

namespace {

// Keeps the values that are not NaN, in their order, since NaN marks an individual without a
// value.
std::vector<double> Present(const std::vector<double>& values) {
  std::vector<double> present;
  for (double v : values) {
    if (!std::isnan(v)) present.push_back(v);
  }
  return present;
}

// A trait the model can map: at least two different values.
void CheckVaries(const Cross& cross, size_t t, const std::vector<double>& values) {
  // The empty test must come before the all_of test: all_of is true over no values, and front() of
  // an empty vector is undefined.
  const std::vector<double> present = Present(values);
  const std::string& name = cross.traits[t].name;
  if (present.empty())
    Fail(Place{cross.file}, "trait " + name + " has no value in the individuals kept: nothing to map");
  if (std::all_of(present.begin(), present.end(), [&](double y) { return y == present.front(); }))
    Fail(Place{cross.file}, "every individual kept has the same value of trait " + name + ": nothing to map");
}

// The values the standardisation starts from.
std::vector<double> ToStandardise(const std::vector<double>& values, TraitTransform transform) {
  // Rank scores replace the values outright, so no log10 is taken under rank; under none the
  // values pass through as they are.
  if (transform == TraitTransform::Rank) return RankNormalScores(values);
  std::vector<double> out = values;
  if (transform == TraitTransform::Log) {
    for (double& v : out) v = std::log10(v);  // NaN stays NaN
  }
  return out;
}

struct Moments {
  double skewness = 0.0, low = 0.0, high = 0.0, median = 0.0;
};

// Takes its argument by value because it sorts it. It needs at least one value, and SkewWarning
// only calls it with three or more. Skewness is 0 when every value is equal (m2 is 0). Example: 1,
// 2, 3 gives mean 2, m2 2/3, m3 0, so skewness 0 and median 2; for 1, 2, 3, 4, half is 2, so the
// median is (2+3)/2 = 2.5.
Moments MomentsOf(std::vector<double> values) {
  Moments m;
  long double sum = 0.0L;
  for (double v : values) sum += v;
  const long double n = static_cast<long double>(values.size()), mean = sum / n;
  long double m2 = 0.0L, m3 = 0.0L;
  for (double v : values) {
    const long double d = v - mean;
    m2 += d * d;
    m3 += d * d * d;
  }
  m2 /= n;
  m3 /= n;
  m.skewness = m2 > 0.0L ? static_cast<double>(m3 / std::pow(m2, 1.5L)) : 0.0;
  std::sort(values.begin(), values.end());
  m.low = values.front();
  m.high = values.back();
  const size_t half = values.size() / 2;
  m.median = values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2.0;
  return m;
}

std::string Shown(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

}  // namespace

// Every trait is checked before anything is written. Under fixed, the values go out as read and
// the decimals are the largest of the traits'. Otherwise the traits are gathered and standardised
// together by MeasuredTraitValues. Covariates are appended last with their own values, so the
// columns are always traits first, then covariates.
WrittenColumns ColumnsToWrite(const Cross& cross, TraitTransform transform) {
  WrittenColumns written;
  std::vector<std::vector<double>> standardise;
  for (size_t t = 0; t < cross.traits.size(); ++t) {
    const std::vector<double> values = cross.TraitValues(t);
    CheckVaries(cross, t, values);
    if (transform == TraitTransform::Fixed) {
      written.columns.push_back(values);
      written.decimals = std::max(written.decimals, cross.traits[t].decimals);
      written.traits.push_back(TraitWayBack{});
    } else {
      standardise.push_back(ToStandardise(values, transform));
    }
  }
  if (transform != TraitTransform::Fixed) {
    // The decimals are set here before the covariate loop, so a covariate can only raise them.
    written.decimals = MEASURED_DECIMALS;
    for (MeasuredTrait& m : MeasuredTraitValues(standardise)) {
      written.columns.push_back(std::move(m.written));
      // Rank scores do not map back linearly to the measured values, so only none and log carry a
      // scale and offset.
      const bool linear = transform != TraitTransform::Rank;
      written.traits.push_back(TraitWayBack{std::move(m.analysed), linear, m.scale, m.offset});
    }
  }
  for (size_t k = 0; k < cross.covariates.size(); ++k) {
    std::vector<double> column;
    for (const Individual& i : cross.individuals) column.push_back(i.covariates[k]);
    written.columns.push_back(std::move(column));
    written.decimals = std::max(written.decimals, cross.covariates[k].decimals);
  }
  return written;
}

// Traits with fewer than three present values are skipped.
std::string SkewWarning(const Cross& cross) {
  std::vector<std::string> skewed;
  bool positive = true;
  std::string detail;  // of the last one: its skewness, range and median
  for (size_t t = 0; t < cross.traits.size(); ++t) {
    const std::vector<double> present = Present(cross.TraitValues(t));
    if (present.size() < 3) continue;
    const Moments m = MomentsOf(present);
    // Written as a negation so that a NaN skewness counts as not skewed.
    if (!(std::fabs(m.skewness) > SKEWED)) continue;
    skewed.push_back(cross.traits[t].name + " (" + Shown(m.skewness) + ")");
    // Log is offered first only when every skewed trait's smallest value is above 0.
    positive = positive && m.low > 0.0;
    // Overwritten for each skewed trait. It is only shown when the cross has a single trait, and
    // then it is that trait's.
    detail = "sample skewness " + Shown(m.skewness) + "; values " + Shown(m.low) + " to " + Shown(m.high) +
             ", median " + Shown(m.median);
  }
  if (skewed.empty()) return "";
  const std::string choices =
      std::string(positive ? "consider --transform log (log10 of the values, all above 0) or --transform rank"
                           : "consider --transform rank (or --transform log for values above 0)");
  const std::string effect = "a least-squares fit follows the largest values, and its LODs and thresholds with them";
  // A non-empty list with one trait means that trait is the skewed one, so it is named with its
  // own figures.
  if (cross.traits.size() == 1) {
    return "trait " + cross.traits[0].name + " is strongly skewed (" + detail + "): " + effect + "; " + choices;
  }
  return std::to_string(skewed.size()) + (skewed.size() == 1 ? " trait is" : " traits are") +
         " strongly skewed (sample skewness above 2 in size): " + NameList(skewed) + "; " + effect + "; " + choices;
}

}  // namespace lodscan::import
