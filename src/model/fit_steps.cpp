// The two fits of a run: the no-QTL model and the QTL model at one scan position.
#include "model/fit_steps.h"

#include "model/likelihood.h"
#include "model/qtl_probability.h"
#include "model/trait_groups.h"
#include "optimize/maximize.h"

namespace lodscan {

namespace {

// Runs the search from the fit's point (its groups formed), then evaluates the objective
// once more at the point found.
FitOutcome SearchAndEvaluate(const RunInputs& in, FitState& fit, int64_t nfree) {
  const SearchSpace space{fit.NPAR, in.FREEFIT, in.GL, in.GR, nfree};
  // Three callbacks drive the search: the judged value at the fit's point (fast with a bound, or
  // exact, per fit.mode), the exact value at a given vector, and a batch of exact values ahead
  // that lands in the work area's kept exact values.
  const SearchResult result = Maximize(
      SearchSettings{}, space, fit.point, [&](ParameterPoint&) { return JudgedLogLikelihood(in, fit); },
      [&](const double* x) { return LogLikelihoodAt(in, fit, x); },
      [&](const double* const* xs, int32_t count) { ExactValuesAhead(in, fit, xs, count); });
  // The search may lower NPAR (to 0 after an infeasible start), so it is copied back before the
  // outcome carries it on.
  fit.NPAR = result.NPAR;
  // On overflow the point is not evaluated again and LH is reported as 0.
  if (result.end == SearchEnd::Overflow) return {{fit.NPAR, fit.point}, 0.0, FitStop::Overflow, result.counts};
  // The reported LH is always the exact value at the point found, never a fast one.
  const double lh = LogLikelihood(in, fit);
  return {{fit.NPAR, fit.point}, lh, FitStop::None, result.counts};
}

}  // namespace

std::unique_ptr<FitState> NewFitState(const RunInputs& in, LikelihoodMode mode) {
  auto fit = std::make_unique<FitState>();
  // POS is indexed from 1, so its size less one is the marker count.
  SizeFitState(*fit, IndividualsInTable(in), static_cast<int32_t>(in.POS.size()) - 1);
  fit->mode = mode;
  return fit;
}

void PlaceGeneSlots(const RunInputs& in, int32_t g, double scanpos, GeneSlots& slots) {
  // Every slot first takes the scanning gene; fixed genes then overwrite slots 1 upward, e.g. NFIX
  // 1 leaves slots 2 and 3 scanning.
  for (int32_t s = 1; s <= NSLOT; ++s) {
    slots.QGRP[s] = g;
    slots.QPOS[s] = scanpos;
  }
  for (int32_t j = 1; j <= in.NFIX && j <= MAX_FIX; ++j) {
    slots.QGRP[j] = in.FIXGRP[j];
    slots.QPOS[j] = in.FIXPOS[j];
  }
}

CarriedFit StartOfRun(const RunInputs& in) {
  // Only X and STEP up to IMAX_PARAMETERS are copied; the rest of the point stays
  // value-initialized.
  CarriedFit start{in.NPAR, {}};
  for (int32_t h = 1; h <= IMAX_PARAMETERS; ++h) {
    start.point.X[h] = in.X[h];
    start.point.STEP[h] = in.STEP[h];
  }
  start.point.ITER = 0;
  return start;
}

FitOutcome FitWithoutQtl(const RunInputs& in, const double* trait, const CarriedFit& from, int64_t nfree,
                         FitState& fit) {
  fit.NPAR = from.NPAR;
  fit.point = from.point;
  fit.LINKED = 0;
  fit.TRAIT = trait;
  // LINKED and TRAIT must be set before grouping, since the groups depend on them.
  GroupIndividuals(in, fit);
  return SearchAndEvaluate(in, fit, nfree);
}

namespace {

// A scan fit's start: every parameter in use from its saved start value and step, ITER 0.
void StartScanFit(const RunInputs& in, const double* trait, const CarriedFit& from, FitState& fit) {
  fit.NPAR = from.NPAR;
  fit.point = from.point;
  // Only parameters in use are reset; the others keep the values `from` carries.
  for (int32_t h = 1; h <= ParametersInTable(fit.NPAR); ++h) {
    fit.point.X[h] = in.XSAVE[h];
    fit.point.STEP[h] = in.STEPSAVE[h];
  }
  fit.point.ITER = 0;
  fit.LINKED = 1;
  fit.TRAIT = trait;
}

}  // namespace

FitOutcome FitAtPosition(const RunInputs& in, const double* trait, int32_t g, double scanpos,
                         const CarriedFit& from, FitState& fit) {
  StartScanFit(in, trait, from, fit);
  PlaceGeneSlots(in, g, scanpos, fit.slots);
  // A gene slot outside every marker interval ends the fit with no search and LH 0.
  if (!FillQtlProbabilities(in, fit)) return {{fit.NPAR, fit.point}, 0.0, FitStop::NoInterval, {}};
  // Grouping follows the fill because the groups are formed from PQ.
  GroupIndividuals(in, fit);
  return SearchAndEvaluate(in, fit, in.NFREE_TIED);
}

FitOutcome FitAtPosition(const RunInputs& in, const double* trait, const ScanPlace& at, const uint16_t* group,
                         const std::vector<double>& p, const CarriedFit& from, FitState& fit) {
  StartScanFit(in, trait, from, fit);
  PlaceGeneSlots(in, at.g, at.scanpos, fit.slots);
  // Here the caller supplies the groups and their probabilities, so PQ is not filled.
  GroupIndividualsAt(in, group, p, fit);
  return SearchAndEvaluate(in, fit, in.NFREE_TIED);
}

}  // namespace lodscan
