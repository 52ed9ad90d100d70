// The analysis of one trait once its inputs are read: the no-QTL fit, the scan, the effects and the permutation test.
#include "run/trait_analysis.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "permute/pass_over.h"
#include "permute/permutation_test.h"
#include "permute/shuffle.h"
#include "report/report_lines.h"
#include "run/bounded_scan.h"
#include "run/console_answers.h"
#include "run/effects_table.h"
#include "run/fit_source.h"
#include "run/genome_scan.h"
#include "run/group_names.h"
#include "run/peak_effects.h"
#include "run/progress_display.h"

namespace lodscan {

namespace {

// The state that passes from fit to fit along the analysis, and where the fits come from.
struct RunFits {
  InputSession& session;
  const RunOptions& options;
  const RunInputs& in;
  const ScanPlan& plan;
  FitSource& fits;
  WorkerPool* pool;  // null: one thread
  CarriedFit carried;
};

// The no-QTL model fitted from what the last fit handed on; returns LH0.
double FitWithoutQtl(RunFits& run, const TraitColumn& y, int64_t nfree) {
  const FitOutcome fit = run.fits.NullFit(y, run.carried, nfree);
  ReportFitStop(run.session.out, fit.stop);
  run.carried = fit.carried;
  return fit.LH;
}

// Each permutation refits the no-QTL model from where the last fit left X, STEP and ITER,
// and scans silently; its maximum LOD is the permutation's line. Quiet output leaves out
// the console's lines of every permutation, its LH NOT LINKED line too. On a terminal,
// standard error shows how far the test has come.
void RunPermutationTest(RunFits& run, TraitFindings* findings, const std::function<void(int64_t)>& permutationDone,
                        std::shared_ptr<const PassOverPlan> studyPlan, bool planned) {
  Output& out = run.session.out;
  const int32_t nperm = AskPermutations(run.session, run.options.permutations);
  if (!run.options.permutations) out.record.Add("permutations", std::to_string(nperm));
  if (nperm <= 0) return;
  // What the silent scans' bounds need is made once, before the first permutation.
  const LikelihoodMode mode = ModeOfRun();
  std::vector<ScanPlace> places = PlacesOf(run.plan);
  const auto planStart = std::chrono::steady_clock::now();
  std::shared_ptr<const PassOverPlan> passing =
      planned ? std::move(studyPlan) : MakePassOverPlan(run.in, mode, places, run.in.ITRAIT);
  const double planSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - planStart).count();
  PermutationTest test(run.in, std::move(places), mode, std::move(passing), run.pool);
  ProgressDisplay progress(out, !permutationDone && isatty(2) ? stderr : nullptr, nperm);
  const PermutationRange range{1, nperm, run.in.ITRAIT, SeededStream(run.options.seed), run.carried};
  test.Run(range, [&](const PermutationOutcome& o) {
    ReportFitStop(out, o.refitStop);
    progress.BeforeConsole();
    if (!out.quiet) WriteNullFitConsoleLine(out, o.LH0);
    ReportFitStop(out, o.scanStop);
    run.carried = o.carried;
    progress.BeforeConsole();
    WritePermutationLine(out, static_cast<int32_t>(o.perm), o.LHMAX, o.LH0);
    if (findings != nullptr) findings->maxima.push_back(o.LHMAX - o.LH0);
    if (permutationDone) permutationDone(o.perm);
    if (o.perm < nperm) progress.Update(o.perm);
  });
  out.Flush();
  WriteTotals(test.Totals(), planSeconds);
}

// The group ends of the scan, in the plan's order of positions.
std::vector<int64_t> GroupEnds(const ScanPlan& plan) {
  std::vector<int64_t> ends;
  for (const ScanGroup& group : plan.groups) {
    if (group.end > group.first) ends.push_back(group.end);
  }
  return ends;
}

}  // namespace

void WriteTotals(const PermutationTotals& t, double planSeconds) {
  const char* stats = std::getenv("LODSCAN_STATS");
  if (stats == nullptr || std::string(stats) != "1") return;
  const double per = t.permutations > 0 ? static_cast<double>(t.positionFits) / static_cast<double>(t.permutations) : 0.0;
  std::fprintf(stderr,
               "lodscan: permutations %lld, position fits besides the refits %lld (%.2f per permutation), positions "
               "passed over %lld, seconds in bounds %.4f (plan %.4f), in fits %.4f\n",
               static_cast<long long>(t.permutations), static_cast<long long>(t.positionFits), per,
               static_cast<long long>(t.passedOver), t.boundSeconds + planSeconds, planSeconds, t.fitSeconds);
  std::fflush(stderr);
}

void WriteEffects(InputSession& session, const RunInputs& in, const TraitColumn& y, const ScanPeaks& peaks) {
  const std::string& name = session.out.effectsTable;
  if (name.empty()) return;
  const GroupNames names = NamesOfGroups(in, MANIFEST_NAME, session.data.name);
  WriteEffectsTable(name, EffectsTableText(in, EffectsAtPeaks(in, y, peaks.Peaks(), names)));
}

std::unique_ptr<FitSource> MakeFitSource(const RunInputs& in, const std::shared_ptr<const ScanPlan>& plan,
                                         WorkerPool* pool) {
  const LikelihoodMode mode = ModeOfRun();
  return pool == nullptr ? SerialFits(in, mode) : ParallelFits(in, plan, *pool, mode);
}

std::vector<ScanPlace> PlacesOf(const ScanPlan& plan) {
  std::vector<ScanPlace> places;
  places.reserve(plan.positions.size());
  for (const ScanPosition& at : plan.positions) places.push_back({at.g, at.scanpos});
  return places;
}

LikelihoodMode ModeOfRun() {
  const char* exact = std::getenv("LODSCAN_EXACT");
  if (exact != nullptr && std::string(exact) == "1") return LikelihoodMode::Exact;
  const char* check = std::getenv("LODSCAN_CHECK_FAST");
  if (check != nullptr && std::string(check) == "1") return LikelihoodMode::Checked;
  return LikelihoodMode::Fast;
}

void AnalyseTrait(InputSession& session, const RunOptions& options, const RunInputs& in,
                  const std::shared_ptr<const ScanPlan>& plan, WorkerPool* pool, TraitFindings* findings,
                  const std::function<void(int64_t)>& permutationDone, const StudyTrait* study) {
  Output& out = session.out;
  const std::unique_ptr<FitSource> fits = MakeFitSource(in, plan, pool);
  RunFits run{session, options, in, *plan, *fits, pool, StartOfRun(in)};
  const std::shared_ptr<const TraitColumn> y = RealTrait(in);
  // The run's first search counts the free flags as the file gives them.
  const double LH0 = FitWithoutQtl(run, *y, in.NFREE_FILE);
  WriteNullFitConsoleLine(out, LH0);
  WriteNullFitResultLine(out, LH0, run.carried.point.X);
  ScanPeaks peaks;
  std::vector<double>* values = findings != nullptr ? &findings->LH : nullptr;
  if (findings != nullptr) findings->LH0 = LH0;
  // A trait of many: its plan from the tables of its individuals, made once for them.
  const LikelihoodMode mode = ModeOfRun();
  std::shared_ptr<const PassOverPlan> passing;
  if (study != nullptr) {
    passing = study->plan ? study->plan : PlanOfTrait(in, study->tables, PlacesOf(*plan), in.ITRAIT);
  }
  // Without a result file, the profile matters only where a group's peak can reach minLod.
  const bool bounded = study != nullptr && study->minLod && findings != nullptr && passing != nullptr &&
                       !out.ResultIsOpen() && session.out.effectsTable.empty();
  if (bounded) {
    CarriedFit carried = run.carried;
    int64_t passed = 0;
    const float* least = study->plan == passing ? study->least : nullptr;
    if (BoundedScan(in, *passing, GroupEnds(*plan), *y, LH0, *study->minLod, mode, carried, findings->LH, &passed,
                    least)) {
      run.carried = carried;
      findings->groupsPassed = passed;
    } else {
      findings->LH.clear();
      GenomeScan(out, in, *plan, *y, LH0, run.carried, run.fits, &peaks, values);
    }
  } else {
    const double LHMAX = GenomeScan(out, in, *plan, *y, LH0, run.carried, run.fits, &peaks, values);
    WriteMaximumLine(out, LHMAX, LH0);
    WriteEffects(session, in, *y, peaks);
  }
  if (in.NFIX == 0) RunPermutationTest(run, findings, permutationDone, passing, study != nullptr);
}

}  // namespace lodscan
