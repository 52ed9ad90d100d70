// The covariates of the kept individuals: numeric or two-level, and the values written for them.
#include "import/covariates.h"

#include <algorithm>
#include <cmath>

#include "common/tool_error.h"
#include "import/cross_rows.h"
#include "import/number_text.h"
#include "import/real_field.h"

namespace lodscan::import {

using toolkit::Fail;
using toolkit::Place;

namespace {

Place CellPlace(const Cross& cross, const Covariate& c, const Individual& i) {
  return Place{cross.file, i.line, c.column, "phenotype " + c.name};
}

// The covariate's numbers, or false when a cell is not a number.
bool Numbers(const Cross& cross, size_t k, std::vector<Number>& numbers) {
  for (const Individual& i : cross.individuals) {
    Number number;
    if (ParseNumber(i.levels[k], number) != NumberStatus::Ok) return false;
    numbers.push_back(number);
  }
  return true;
}

// Each value less the mean rounded to the decimals the values show, written with them.
void Centre(Cross& cross, size_t k, const std::vector<Number>& numbers) {
  Covariate& c = cross.covariates[k];
  long double sum = 0.0L;
  for (size_t n = 0; n < numbers.size(); ++n) {
    const double v = numbers[n].value;
    if (!(std::fabs(v) <= COVARIATE_LIMIT)) {
      Fail(CellPlace(cross, c, cross.individuals[n]),
           "covariate " + c.name + " has the value " + cross.individuals[n].levels[k] +
               ", beyond the numbers a covariate may hold (1e12 in size)");
    }
    sum += v;
    c.decimals = std::max(c.decimals, numbers[n].decimals);
  }
  c.decimals = std::max(c.decimals, 1);
  c.kind = CovariateKind::Numeric;
  c.centre = ReadBack(FixedText(static_cast<double>(sum / static_cast<long double>(numbers.size())), c.decimals));
  for (size_t n = 0; n < numbers.size(); ++n) {
    cross.individuals[n].covariates.push_back(ReadBack(FixedText(numbers[n].value - c.centre, c.decimals)));
  }
}

// The two levels of the individuals kept: 0 for the one met first in the file, 1 for the other.
void TwoLevels(Cross& cross, size_t k) {
  Covariate& c = cross.covariates[k];
  c.kind = CovariateKind::TwoLevel;
  c.decimals = 1;
  for (const Individual& i : cross.individuals) {
    const std::string& level = i.levels[k];
    if (level == c.zero || level == c.one) continue;
    if (c.zero.empty()) {
      c.zero = level;
    } else if (c.one.empty()) {
      c.one = level;
    } else {
      Fail(CellPlace(cross, c, i), "covariate " + c.name + " has a third level, " + level + " (after " + c.zero +
                                       " and " + c.one +
                                       "): a covariate is numeric or has two levels; make it two-level, or leave "
                                       "it out");
    }
  }
  // 0 is the level met first in the file, rows left out included.
  const auto at = [&](const std::string& level) {
    return std::find(c.firstMet.begin(), c.firstMet.end(), level) - c.firstMet.begin();
  };
  if (!c.one.empty() && at(c.one) < at(c.zero)) std::swap(c.zero, c.one);
  for (Individual& i : cross.individuals) i.covariates.push_back(i.levels[k] == c.zero ? 0.0 : 1.0);
}

void CheckVaries(const Cross& cross, size_t k) {
  const Covariate& c = cross.covariates[k];
  for (const Individual& i : cross.individuals) {
    if (i.covariates[k] != cross.individuals.front().covariates[k]) return;
  }
  Fail(Place{cross.file, 0, c.column, "phenotype " + c.name},
       "covariate " + c.name + " has the same value (" + cross.individuals.front().levels[k] +
           ") in every individual kept: a constant covariate adds nothing to the model; leave it out");
}

}  // namespace

void ResolveCovariates(Cross& cross) {
  for (size_t k = 0; k < cross.covariates.size(); ++k) {
    std::vector<Number> numbers;
    if (Numbers(cross, k, numbers)) {
      Centre(cross, k, numbers);
    } else {
      TwoLevels(cross, k);
    }
    CheckVaries(cross, k);
  }
}

}  // namespace lodscan::import
