// The parameter file of the single-QTL model, its start values from the transformed trait.
#pragma once

#include <string>
#include <vector>

#include "import/trait_scale.h"

namespace lodscan::import {

// Nine parameters: the mean, the effect of the scanned gene (gene 3) and the residual
// variance free, the other effects held at 0. Start values: the transformed trait's
// mean and variance, so the fit without QTL starts at its answer. Steps: a tenth of the
// standard deviation (of the variance for the variance); larger first steps from that
// answer can miss a small effect. Bounds: the mean within two
// ranges of the values, effects within four ranges, the variance from a thousandth to
// ten times its start. Lines end with LF; `heading` is the first line.
struct ParameterLine {
  std::string name;
  bool free = false;
  double start = 0.0, step = 0.0, low = 0.0, high = 0.0;  // steps and bounds rounded as written
};

// The nine lines BuildParameterFile writes, before their reals are put into columns.
std::vector<ParameterLine> ParameterTable(const TraitScale& scale);

std::string BuildParameterFile(const TraitScale& scale, const std::string& heading);

}  // namespace lodscan::import
