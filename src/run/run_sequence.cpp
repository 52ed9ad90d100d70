// The main line of a run: inputs, trait transformation, fits, scan and permutation test.
#include "run/run_sequence.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "input/control_file.h"
#include "input/data_file.h"
#include "input/open_named_file.h"
#include "input/parameter_file.h"
#include "model/floating_point_check.h"
#include "report/console.h"
#include "report/report_lines.h"
#include "run/console_answers.h"
#include "run/fit_source.h"
#include "run/genome_scan.h"
#include "report/run_end.h"
#include "run/thread_count.h"
#include "run/trait_transform.h"

namespace lodscan {

namespace {

// The state that passes from fit to fit along the run, and where the fits come from.
struct RunFits {
  const RunInputs& in;
  FitSource& fits;
  CarriedFit carried;
  int64_t positions = 0;  // scan positions per scan
};

// The no-QTL model fitted from what the last fit handed on; returns LH0.
double FitWithoutQtl(RunFits& run, int64_t perm, const TraitColumn& y, int64_t nfree) {
  const FitOutcome fit = run.fits.NullFit(perm, y, run.carried, nfree);
  ReportFitStop(fit.stop);
  run.carried = fit.carried;
  return fit.LH;
}

// Each permutation refits the no-QTL model from where the last fit left X, STEP and ITER,
// and scans silently; its maximum LOD is the permutation's line.
void PermutationTest(RunFits& run) {
  const int32_t nperm = AskPermutations();
  if (nperm <= 0) return;
  PermutationColumns columns(run.in);
  run.fits.StartPermutations(nperm, run.positions, columns);
  // Counted in 64 bits: the last permutation may be the largest 4-byte integer.
  for (int64_t p = 1; p <= nperm; ++p) {
    const std::shared_ptr<const TraitColumn> y = columns.Column(p);
    const double LH0 = FitWithoutQtl(run, p, *y, run.in.NFREE_TIED);
    WriteNullFitConsoleLine(LH0);
    int64_t positions = 0;
    const double LHMAX = GenomeScan(run.in, ScanForm::Silent, p, *y, LH0, run.carried, run.fits, positions);
    WritePermutationLine(static_cast<int32_t>(p), LHMAX, LH0);
    columns.Release(p);
  }
}

// How the searches compare likelihoods: from fast values with bounds, exact where these
// cannot decide; LODSCAN_EXACT=1 makes every value exactly (the plain reference path), and
// LODSCAN_CHECK_FAST=1 makes both and stops at once if a bound is broken.
LikelihoodMode ModeOfRun() {
  const char* exact = std::getenv("LODSCAN_EXACT");
  if (exact != nullptr && std::string(exact) == "1") return LikelihoodMode::Exact;
  const char* check = std::getenv("LODSCAN_CHECK_FAST");
  if (check != nullptr && std::string(check) == "1") return LikelihoodMode::Checked;
  return LikelihoodMode::Fast;
}

// One thread: every fit made in turn on the main thread, no worker started.
std::unique_ptr<FitSource> MakeFitSource(const RunInputs& in, int threads) {
  const LikelihoodMode mode = ModeOfRun();
  return threads <= 1 ? SerialFits(in, mode) : ParallelFits(in, threads, mode);
}

int ThreadsOfRun() {
  std::string warning;
  const int threads = ThreadCount(std::getenv("LODSCAN_THREADS"), std::thread::hardware_concurrency(), warning);
  if (!warning.empty()) {
    std::fprintf(stderr, "%s\n", warning.c_str());
    std::fflush(stderr);
  }
  return threads;
}

void Run(RunInputs& in, int threads) {
  if (const char* problem = FloatingPointProblem()) MathError(problem);
  ReadRunInputs(in);
  // From here on the inputs are read-only.
  const RunInputs& inputs = in;
  const std::unique_ptr<FitSource> fits = MakeFitSource(inputs, threads);
  RunFits run{inputs, *fits, StartOfRun(inputs)};
  const std::shared_ptr<const TraitColumn> y = RealTrait(inputs);
  // The run's first search counts the free flags as the file gives them.
  const double LH0 = FitWithoutQtl(run, 0, *y, inputs.NFREE_FILE);
  WriteNullFitConsoleLine(LH0);
  WriteNullFitResultLine(LH0, run.carried.point.X);
  const double LHMAX = GenomeScan(inputs, ScanForm::Reporting, 0, *y, LH0, run.carried, run.fits, run.positions);
  WriteMaximumLine(LHMAX, LH0);
  if (inputs.NFIX == 0) PermutationTest(run);
  ResultClose();
}

}  // namespace

void ReadRunInputs(RunInputs& in) {
  ReadControlHead(in);
  ReadDataFile(in);
  BuildGroupEnds(in);
  CheckGroupCount(in);
  ReadParameterFile(in);
  ReadFixedGenes(in);
  TransformTrait(in);
  AskScanStep(in);
  char name[TEXT_LEN + 1];
  std::FILE* file = OpenResultFile(UNIT_RESULT, in.RESFILE, TEXT_LEN, name);
  ResultAttach(file, name);
}

int RunProgram(int argc, char** argv) {
  SetFileNameArguments(argc, argv);
  const int threads = ThreadsOfRun();
  int status = 0;
  const auto in = std::make_unique<RunInputs>();
  try {
    try {
      Run(*in, threads);
    } catch (const std::bad_alloc&) {
      // Memory is taken once the counts are known (tables, fit states, the permutations'
      // columns); a run that cannot have it says so with the counts.
      OutOfMemory(in->NIND, in->NTRAIT, in->NMARK);
    }
  } catch (const RunEnd& end) {
    status = end.status;
    // Lines written before an early end stay in the result file.
    try {
      if (ResultIsOpen()) ResultClose();
    } catch (const RunEnd& closing) {
      if (status == 0) status = closing.status;
    }
  }
  ConsoleFlush();
  return status;
}

}  // namespace lodscan
