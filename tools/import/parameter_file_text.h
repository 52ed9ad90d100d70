// The parameter file of the single-QTL model: starts from the transformed traits, a coefficient per covariate.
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
// ten times its start. Then one free coefficient per covariate (parameters 10, 11, ...),
// starting at 0: its step a tenth of the trait's standard deviation over the covariate's,
// its bounds four ranges of the trait over the covariate's range, so that its term moves
// as an effect's does. Lines end with LF; `heading` is the first line.
struct ParameterLine {
  std::string name;
  bool free = false;
  double start = 0.0, step = 0.0, low = 0.0, high = 0.0;  // steps and bounds rounded as written
};

// A covariate as written in the data file: its name, and the standard deviation (over n)
// and range of its values.
struct CovariateSpread {
  std::string name;
  double sd = 0.0, range = 0.0;
};

// The lines BuildParameterFile writes, before their reals are put into columns.
std::vector<ParameterLine> ParameterTable(const TraitScale& scale, const std::vector<CovariateSpread>& covariates = {});

std::string BuildParameterFile(const TraitScale& scale, const std::string& heading,
                               const std::vector<CovariateSpread>& covariates = {});

// The parameter name of covariate k (from 1): its own name when it fits the 12 columns in
// plain characters, else COVARIATEk.
std::string CovariateParameterName(const std::string& name, int k);

// The parameter number of covariate k (from 1): 9 + k.
inline int CovariateParameter(int k) { return 9 + k; }

}  // namespace lodscan::import
