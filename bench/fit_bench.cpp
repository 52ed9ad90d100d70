// Timing of the compute path on the bundled example: one likelihood evaluation, one
// scan position's fit and one no-QTL fit.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/run_inputs.h"
#include "input/control_file.h"
#include "input/data_file.h"
#include "input/parameter_file.h"
#include "model/likelihood.h"
#include "model/qtl_probability.h"
#include "model/trait_groups.h"
#include "model/fit_steps.h"
#include "run/run_sequence.h"
#include "run/scan_cursor.h"
#include "permute/trait_column.h"
#include "run/trait_transform.h"

namespace lodscan {
namespace {

// The example's inputs, read once as the program reads them, with a scan step of 1 cM.
const RunInputs& Example() {
  static const std::unique_ptr<RunInputs> in = [] {
    auto inputs = std::make_unique<RunInputs>();
    if (chdir(LODSCAN_SOURCE_DIR "/examples/hyper") != 0) {
      std::perror("examples/hyper");
      std::exit(1);
    }
    Output out;
    InputSession session(out);
    ReadInputFiles(session, *inputs);
    TransformTrait(out, *inputs);
    inputs->SCANSTEP = 1.0;
    return inputs;
  }();
  return *in;
}

// A position in the middle of chromosome 4's group (group 3 of the example), where the
// trait's main peak lies.
constexpr int32_t GROUP = 3;
constexpr double POSITION = 29.0;

void BM_LogLikelihoodLinked(benchmark::State& state) {
  const RunInputs& in = Example();
  const auto y = RealTrait(in);
  const auto fit = NewFitState(in, LikelihoodMode::Fast);
  fit->NPAR = in.NPAR;
  fit->point = StartOfRun(in).point;
  fit->LINKED = 1;
  fit->TRAIT = y->TRAIT.data();
  PlaceGeneSlots(in, GROUP, POSITION, fit->slots);
  FillQtlProbabilities(in, *fit);
  GroupIndividuals(in, *fit);
  for (auto _ : state) {
    fit->point.X[1] += 1e-9;  // a new point each time, as in a search
    benchmark::DoNotOptimize(LogLikelihood(in, *fit));
  }
  state.counters["individuals"] = in.NIND;
}
BENCHMARK(BM_LogLikelihoodLinked);

void BM_FitAtPosition(benchmark::State& state) {
  const RunInputs& in = Example();
  const auto y = RealTrait(in);
  const auto fit = NewFitState(in, LikelihoodMode::Fast);
  const CarriedFit start = StartOfRun(in);
  for (auto _ : state) {
    benchmark::DoNotOptimize(FitAtPosition(in, y->TRAIT.data(), GROUP, POSITION, start, *fit).LH);
  }
}
BENCHMARK(BM_FitAtPosition)->Unit(benchmark::kMicrosecond);

void BM_FitWithoutQtl(benchmark::State& state) {
  const RunInputs& in = Example();
  const auto y = RealTrait(in);
  const auto fit = NewFitState(in, LikelihoodMode::Fast);
  const CarriedFit start = StartOfRun(in);
  for (auto _ : state) {
    benchmark::DoNotOptimize(FitWithoutQtl(in, y->TRAIT.data(), start, in.NFREE_FILE, *fit).LH);
  }
}
BENCHMARK(BM_FitWithoutQtl)->Unit(benchmark::kMicrosecond);

// One permutation's work on one thread: the no-QTL refit and the silent scan of the
// first permutation, with the counts of evaluations, of comparisons decided with a bound
// in play and of exact values the searches asked for.
void BM_OnePermutation(benchmark::State& state) {
  const RunInputs& in = Example();
  PermutationColumns columns(in, in.ITRAIT);
  const auto y = columns.Column(1);
  const auto fit = NewFitState(in, LikelihoodMode::Fast);
  fit->mode = state.range(0) == 0 ? LikelihoodMode::Exact : LikelihoodMode::Fast;
  const CarriedFit start = StartOfRun(in);
  SearchCounts counts{};
  int64_t fits = 0;
  for (auto _ : state) {
    const FitOutcome null = FitWithoutQtl(in, y->TRAIT.data(), start, in.NFREE_TIED, *fit);
    counts.evaluations += null.counts.evaluations;
    ScanCursor cursor(in);
    for (ScanCursor::Step step; (step = cursor.Next()) != ScanCursor::Step::End;) {
      if (step != ScanCursor::Step::Position) continue;
      const FitOutcome outcome = FitAtPosition(in, y->TRAIT.data(), cursor.group(), cursor.SCANPOS(), start, *fit);
      counts.evaluations += outcome.counts.evaluations;
      counts.boundedComparisons += outcome.counts.boundedComparisons;
      counts.exactValues += outcome.counts.exactValues;
      ++fits;
    }
  }
  const double perms = static_cast<double>(state.iterations());
  state.counters["fits"] = static_cast<double>(fits) / perms;
  state.counters["evaluations"] = static_cast<double>(counts.evaluations) / perms;
  state.counters["bounded_comparisons"] = static_cast<double>(counts.boundedComparisons) / perms;
  state.counters["exact_values"] = static_cast<double>(counts.exactValues) / perms;
}
BENCHMARK(BM_OnePermutation)->Arg(0)->Arg(1)->ArgName("fast")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lodscan
