// Timing of the compute path: on the bundled example one likelihood evaluation, one scan
// position's fit, one no-QTL fit and one permutation's fits; on generated crosses of 1,000
// and 5,000 individuals (2,020 positions at 1 cM) the permutation test's pass-over plan, a
// batch's bounds and a shuffle.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
#include "permute/pass_over.h"
#include "permute/trait_column.h"
#include "run/scan_plan.h"
#include "run/trait_transform.h"
#include "synthetic/synthetic_cross.h"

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

// The generated cross of `individuals` individuals (markers: 2,000 for 1,000 individuals,
// else as many as individuals; 20 groups of 100 cM, 5% missing, seed 18, as bench/scale.sh
// makes them), read as the program reads it, scanned every cM.
const RunInputs& Generated(int individuals) {
  static std::map<int, std::unique_ptr<RunInputs>> crosses;
  std::unique_ptr<RunInputs>& in = crosses[individuals];
  if (in != nullptr) return *in;
  const synthetic::CrossRecipe spec{.individuals = individuals, .markers = individuals == 1000 ? 2000 : individuals,
                                  .groups = 20, .groupLength = 100.0, .missing = 0.05, .seed = 18};
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("lodscan-bench-" + std::to_string(getpid()) + "-" + std::to_string(individuals));
  std::filesystem::create_directories(dir);
  synthetic::WriteFolder(synthetic::MakeCross(spec), dir.string());
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  in = std::make_unique<RunInputs>();
  Output out;
  InputSession session(out);
  ReadInputFiles(session, *in);
  TransformTrait(out, *in);
  in->SCANSTEP = 1.0;
  std::filesystem::current_path(here);
  std::filesystem::remove_all(dir);
  return *in;
}

std::vector<ScanPlace> Places(const RunInputs& in) {
  std::vector<ScanPlace> places;
  for (const ScanPosition& at : MakeScanPlan(in).positions) places.push_back({at.g, at.scanpos});
  return places;
}

void BM_PassOverPlan(benchmark::State& state) {
  const RunInputs& in = Generated(static_cast<int>(state.range(0)));
  const std::vector<ScanPlace> places = Places(in);
  for (auto _ : state) benchmark::DoNotOptimize(MakePassOverPlan(in, LikelihoodMode::Fast, places, in.ITRAIT));
  state.counters["positions"] = static_cast<double>(places.size());
}
BENCHMARK(BM_PassOverPlan)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// One batch of BOUND_BATCH permutations' bounds at every position, on one thread; per
// permutation.
void BM_BatchBounds(benchmark::State& state) {
  const RunInputs& in = Generated(static_cast<int>(state.range(0)));
  const auto plan = MakePassOverPlan(in, LikelihoodMode::Fast, Places(in), in.ITRAIT);
  PermutationColumns columns(in, in.ITRAIT);
  std::vector<std::shared_ptr<const TraitColumn>> kept;
  std::vector<const double*> traits;
  for (int64_t p = 1; p <= BOUND_BATCH; ++p) {
    kept.push_back(columns.Column(p));
    traits.push_back(kept.back()->TRAIT.data());
  }
  BatchBounds batch;
  BlockScratch scratch;
  for (auto _ : state) {
    StartBatch(*plan, traits.data(), BOUND_BATCH, batch);
    for (int64_t block = 0; block < plan->Blocks(); ++block) BoundsOfBlock(*plan, block, batch, scratch);
    benchmark::DoNotOptimize(batch.least.data());
  }
  state.SetItemsProcessed(state.iterations() * BOUND_BATCH);
}
BENCHMARK(BM_BatchBounds)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_Shuffle(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  RandomStream stream;
  ShuffleRows rows[SHUFFLES_AT_ONCE];
  for (auto _ : state) ShufflePhenotypes(stream, n, rows, SHUFFLES_AT_ONCE);
  state.SetItemsProcessed(state.iterations() * SHUFFLES_AT_ONCE);
}
BENCHMARK(BM_Shuffle)->Arg(1000)->Arg(5000)->Arg(9999)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lodscan
