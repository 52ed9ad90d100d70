// How the summary, the tables' readers and the picture write an effect: its digits from its standard error, its scale and unit.
#pragma once

#include <string>

#include "report/effects_file.h"

namespace lodscan::report_tool {

// The effect with a sign, to the decimal place of the standard error's `digits`-th
// significant digit ("+0.42" for 0.4213 with a standard error of 0.087 and one digit,
// "+0.421" with two); three significant digits without a standard error. "-" without an
// effect.
std::string EffectText(const PeakEffect& e, int digits);

// The standard error to `digits` significant digits ("-" without one).
std::string StandardErrorText(const PeakEffect& e, int digits);

// The words after an effect in the picture's peak label: the unit for the scale as
// measured (none without one), "log10" and the unit for the log10 scale, "(analysed)" for
// the analysed scale.
std::string UnitWords(const PeakEffect& e);

// What the scale is, for the summary's legend: "the trait as measured (mmHg)", "the
// trait's log10 scale", "the analysed scale (...)".
std::string ScaleWords(const PeakEffect& e);

}  // namespace lodscan::report_tool
