// The two fits of a run: the no-QTL model and the QTL model at one scan position.
#pragma once

#include <cstdint>
#include <memory>

#include "core/parameter_point.h"
#include "core/run_inputs.h"
#include "model/fit_state.h"
#include "optimize/maximize.h"

namespace lodscan {

// A scan position as a fit places its gene: group g at SCANPOS.
struct ScanPlace {
  int32_t g;
  double scanpos;
};

// A stop met by a fit, reported by the run in its place among the lines.
enum class FitStop {
  None,
  NoInterval,  // a gene slot lies in no marker interval of its group ("NON REULEZZZ")
  Overflow,    // a parameter value or step of the search left the range of 8-byte reals
};

// What one fit hands on to the next: the parameter count in use (0 for good after an
// infeasible start) and the point, steps and cycle count the fit left.
struct CarriedFit {
  int32_t NPAR;
  ParameterPoint point;
};

// A fit's result: what it hands on, its log10 likelihood at the point found, and its stop.
struct FitOutcome {
  CarriedFit carried;
  double LH;
  FitStop stop;
  SearchCounts counts;  // how the search's comparisons were decided
};

// A fit state with its mode, its tables sized for the inputs' individuals and markers.
std::unique_ptr<FitState> NewFitState(const RunInputs& in, LikelihoodMode mode);

// Places the three gene slots for scan position scanpos of group g: fixed genes first, the
// scanning gene in the slots left, always in slot 3.
void PlaceGeneSlots(const RunInputs& in, int32_t g, double scanpos, GeneSlots& slots);

// The run's start: the parameter file's count, start values and steps, ITER 0.
CarriedFit StartOfRun(const RunInputs& in);

// The no-QTL model fitted from the point, steps and cycle count that `from` carries.
// nfree is the count of free flags the search must reach (see SearchSpace).
FitOutcome FitWithoutQtl(const RunInputs& in, const double* trait, const CarriedFit& from, int64_t nfree,
                         FitState& fit);

// The QTL model at position scanpos of group g: every parameter in use starts again from
// its saved start value and step, the cycle count from 0; the genes sit in the slots of
// the scan (fixed genes first, the scanning gene always in slot 3).
FitOutcome FitAtPosition(const RunInputs& in, const double* trait, int32_t g, double scanpos,
                         const CarriedFit& from, FitState& fit);

// The same at a scan position of a run without fixed genes whose individuals' groups are
// known (group(1..n) and p per group, by the bits of the probabilities the fit fills there):
// the same outcome, without filling the probabilities and grouping the individuals again.
FitOutcome FitAtPosition(const RunInputs& in, const double* trait, const ScanPlace& at, const uint16_t* group,
                         const std::vector<double>& p, const CarriedFit& from, FitState& fit);

}  // namespace lodscan
