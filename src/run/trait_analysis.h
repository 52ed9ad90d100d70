// The analysis of one trait once its inputs are read: the no-QTL fit, the scan, the effects and the permutation test.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/run_inputs.h"
#include "core/worker_pool.h"
#include "input/input_session.h"
#include "model/fit_state.h"
#include "permute/pass_over.h"
#include "permute/permutation_test.h"
#include "permute/trait_column.h"
#include "run/fit_source.h"
#include "run/scan_peaks.h"
#include "run/run_options.h"
#include "run/scan_plan.h"

namespace lodscan {

// What the analysis of a trait found, for the tables of a run of several traits: the no-QTL
// fit's log10 likelihood, every scan position's (in the plan's order), and each permutation's
// largest log10 likelihood less its no-QTL one (the value its permutation line writes).
struct TraitFindings {
  double LH0 = 0.0;
  std::vector<double> LH;
  std::vector<double> maxima;
  int64_t groupsPassed = -1;  // groups of the scan passed over by their bounds; -1: every position fitted
};

// What a trait of a run of several traits shares with the others: the tables of its
// individuals for the bounds (null: none, as when its premises fail), and, when `minLod` is
// given and the trait writes no result file, the LOD below which a group's profile is not
// needed (bounded_scan.h).
// `plan` and `least`, when given, are the trait's plan over those tables and its real data's
// bounds, made ahead with other traits' (BoundsOfTraits).
struct StudyTrait {
  std::shared_ptr<const PositionTables> tables;
  std::optional<double> minLod;
  std::shared_ptr<const PassOverPlan> plan;
  const float* least = nullptr;
};

// The scan's positions as the fits place their gene.
std::vector<ScanPlace> PlacesOf(const ScanPlan& plan);

// The analysis of the inputs' trait after the input stage, its lines written to the
// session's output: the no-QTL fit (its first search counting the free flags as the file
// gives them), the genome scan over `plan`, the maximum line, the effects table, and,
// without fixed genes, the permutation test (its count asked after the scan unless the
// options give it). `pool` (null: one thread) makes the fits side by side. The result file
// stays open. `findings`, when given, takes what the analysis found. `permutationDone`,
// when given, is told each permutation's number as it is taken, in place of the test's own
// progress display. `study`, when given, makes the bounds from its tables; with its minLod
// the scan's positions whose values cannot matter to the tables are passed over (their LH
// -infinity in the findings).
void AnalyseTrait(InputSession& session, const RunOptions& options, const RunInputs& in,
                  const std::shared_ptr<const ScanPlan>& plan, WorkerPool* pool, TraitFindings* findings = nullptr,
                  const std::function<void(int64_t)>& permutationDone = {}, const StudyTrait* study = nullptr);

// How the searches compare likelihoods: from fast values with bounds, exact where these
// cannot decide; LODSCAN_EXACT=1 makes every value exactly (the plain reference path), and
// LODSCAN_CHECK_FAST=1 makes both and stops at once if a bound is broken.
LikelihoodMode ModeOfRun();

// The fits of a run: made in turn on the calling thread (`pool` null) or side by side by the
// pool's workers.
std::unique_ptr<FitSource> MakeFitSource(const RunInputs& in, const std::shared_ptr<const ScanPlan>& plan,
                                         WorkerPool* pool);

// The genotype effect at every group's peak of the real data's scan, into the effects table
// beside the result file (none when the output has no table's name).
void WriteEffects(InputSession& session, const RunInputs& in, const TraitColumn& y, const ScanPeaks& peaks);

// LODSCAN_STATS=1: one line of totals on standard error once the permutation test is done;
// the bounds' seconds include the plan's, made before the first permutation.
void WriteTotals(const PermutationTotals& t, double planSeconds);

}  // namespace lodscan
