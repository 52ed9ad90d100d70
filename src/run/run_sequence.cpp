// The main line of a run: inputs, trait transformation, fits, scan and permutation test.
#include "run/run_sequence.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "input/control_file.h"
#include "input/data_file.h"
#include "input/parameter_file.h"
#include "model/floating_point_check.h"
#include "report/console.h"
#include "report/report_lines.h"
#include "report/run_end.h"
#include "run/command_line.h"
#include "run/console_answers.h"
#include "run/effects_table.h"
#include "run/fit_source.h"
#include "run/fixed_genes.h"
#include "run/fixed_genes_fit.h"
#include "run/folder_manifest.h"
#include "run/genome_scan.h"
#include "run/group_names.h"
#include "run/missing_trait.h"
#include "run/peak_effects.h"
#include "run/scan_plan.h"
#include "run/progress_display.h"
#include "run/run_record_file.h"
#include "run/thread_count.h"
#include "run/trait_transform.h"

namespace lodscan {

namespace {

// The state that passes from fit to fit along the run, and where the fits come from.
struct RunFits {
  InputSession& session;
  const RunOptions& options;
  const RunInputs& in;
  const ScanPlan& plan;
  FitSource& fits;
  CarriedFit carried;
  int64_t positions = 0;  // scan positions per scan
};

// The no-QTL model fitted from what the last fit handed on; returns LH0.
double FitWithoutQtl(RunFits& run, int64_t perm, const TraitColumn& y, int64_t nfree) {
  const FitOutcome fit = run.fits.NullFit(perm, y, run.carried, nfree);
  ReportFitStop(run.session.out, fit.stop);
  run.carried = fit.carried;
  return fit.LH;
}

LikelihoodMode ModeOfRun();

// Each permutation refits the no-QTL model from where the last fit left X, STEP and ITER,
// and scans silently; its maximum LOD is the permutation's line. Quiet output leaves out
// the console's lines of every permutation, its LH NOT LINKED line too. On a terminal,
// standard error shows how far the test has come.
void PermutationTest(RunFits& run) {
  Output& out = run.session.out;
  const int32_t nperm = AskPermutations(run.session, run.options.permutations);
  if (!run.options.permutations) out.record.Add("permutations", std::to_string(nperm));
  if (nperm <= 0) return;
  PermutationColumns columns(run.in);
  // What the silent scans' bounds need is made once, before the first permutation.
  run.fits.StartPermutations(nperm, run.positions, columns, MakePassOverPlan(run.in, ModeOfRun(), run.plan));
  ProgressDisplay progress(out, isatty(2) ? stderr : nullptr, nperm);
  // Counted in 64 bits: the last permutation may be the largest 4-byte integer.
  for (int64_t p = 1; p <= nperm; ++p) {
    const std::shared_ptr<const TraitColumn> y = columns.Column(p);
    const double LH0 = FitWithoutQtl(run, p, *y, run.in.NFREE_TIED);
    progress.BeforeConsole();
    if (!out.quiet) WriteNullFitConsoleLine(out, LH0);
    int64_t positions = 0;
    const double LHMAX =
        GenomeScan(out, run.in, run.plan, ScanForm::Silent, p, *y, LH0, run.carried, run.fits, positions);
    progress.BeforeConsole();
    WritePermutationLine(out, static_cast<int32_t>(p), LHMAX, LH0);
    columns.Release(p);
    if (p < nperm) progress.Update(p);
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

// The genotype effect at every group's peak of the real data's scan, beside the result file.
void WriteEffects(InputSession& session, const RunInputs& in, const TraitColumn& y, const ScanPeaks& peaks) {
  const std::string& name = session.out.effectsTable;
  if (name.empty()) return;
  const GroupNames names = NamesOfGroups(in, MANIFEST_NAME, session.data.name);
  WriteEffectsTable(name, EffectsTableText(in, EffectsAtPeaks(in, y, peaks.Peaks(), names)));
}

// One thread: every fit made in turn on the main thread, no worker started.
std::unique_ptr<FitSource> MakeFitSource(const RunInputs& in, const std::shared_ptr<const ScanPlan>& plan,
                                         int threads) {
  const LikelihoodMode mode = ModeOfRun();
  return threads <= 1 ? SerialFits(in, mode) : ParallelFits(in, plan, threads, mode);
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

void Run(InputSession& session, const RunOptions& options, RunInputs& in, int threads) {
  if (const char* problem = FloatingPointProblem()) MathError(problem);
  ReadRunInputs(session, options, in);
  Output& out = session.out;
  // The fixed genes' own fit, for the run record alone: it writes no line.
  if (in.NFIX > 0) {
    if (const std::optional<double> LH = FixedGenesAloneLH(in, ModeOfRun())) {
      out.record.Add("fixed_genes_lh", RoundTripText(*LH));
    }
  }
  // From here on the inputs are read-only.
  const RunInputs& inputs = in;
  // The scan's groups and positions, once the step is accepted.
  const auto plan = std::make_shared<const ScanPlan>(MakeScanPlan(inputs));
  const std::unique_ptr<FitSource> fits = MakeFitSource(inputs, plan, threads);
  RunFits run{session, options, inputs, *plan, *fits, StartOfRun(inputs)};
  const std::shared_ptr<const TraitColumn> y = RealTrait(inputs);
  // The run's first search counts the free flags as the file gives them.
  const double LH0 = FitWithoutQtl(run, 0, *y, inputs.NFREE_FILE);
  WriteNullFitConsoleLine(out, LH0);
  WriteNullFitResultLine(out, LH0, run.carried.point.X);
  ScanPeaks peaks;
  const double LHMAX =
      GenomeScan(out, inputs, *plan, ScanForm::Reporting, 0, *y, LH0, run.carried, run.fits, run.positions, &peaks);
  WriteMaximumLine(out, LHMAX, LH0);
  WriteEffects(session, inputs, *y, peaks);
  if (inputs.NFIX == 0) PermutationTest(run);
  out.CloseResult();
  out.record.Add("complete", "TRUE");
  out.record.Close();
}

// The console is flushed before the report, so that both keep their order on one terminal.
void ReportEnd(Output& out, const RunEnd& end) {
  out.Flush();
  if (end.report.empty()) return;
  std::fputs(end.report.c_str(), stderr);
  std::fflush(stderr);
}

// Runs the program with the options; returns the exit status.
int RunWithOptions(const RunOptions& options) {
  const int threads = ThreadsOfRun();
  Output out(stdout, StandardStreamsInteractive());
  out.quiet = options.quiet;
  InputSession session(out);
  session.arguments.names = options.names;
  int status = EXIT_FINISHED;
  try {
    const auto in = std::make_unique<RunInputs>();
    try {
      Run(session, options, *in, threads);
    } catch (const std::bad_alloc&) {
      // Memory is taken once the counts are known (tables, fit states, the permutations'
      // columns); a run that cannot have it says so with the counts.
      OutOfMemory(in->NIND, in->NTRAIT, in->NMARK);
    }
  } catch (const RunEnd& end) {
    status = end.status;
    ReportEnd(out, end);
    // Lines written before an early end stay in the result file.
    try {
      out.CloseResult();
    } catch (const RunEnd& closing) {
      ReportEnd(out, closing);
      if (status == EXIT_FINISHED) status = closing.status;
    }
  }
  out.Flush();
  return status;
}

}  // namespace

void ReadInputFiles(InputSession& session, RunInputs& in, const RunOptions& options) {
  ReadControlHead(session, in);
  // --fix takes the place of lines 15-17, which are then not read.
  if (options.fix.empty()) {
    ReadFixedGeneCount(session, in);
    RefusePermutationsWithFixedGenes(in, options);
  }
  ReadDataFile(session, in);
  BuildGroupEnds(in);
  CheckGroupCount(session.out, in);
  ReadParameterFile(session, in);
  ReadFixedGenes(session, in);
  if (options.fix.empty()) {
    NameControlFileGenes(session, in);
  } else {
    PlaceFixOption(session, options.fix, in);
  }
  ReadFolderManifest(session, in, MANIFEST_NAME);
}

void ReadRunInputs(InputSession& session, const RunOptions& options, RunInputs& in) {
  ReadInputFiles(session, in, options);
  const int32_t dropped = DropMissingTrait(session, in);
  TransformTrait(session.out, in);
  in.grid = options.grid;
  AskScanStep(session, options.step, in);
  OpenResultAndRecord(session, options, in);
  if (dropped > 0) session.out.record.Add("individuals", std::to_string(in.NIND));
}

int RunProgram(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  CommandLine cl;
  try {
    cl = ParseCommandLine(args);
  } catch (const CommandLineError& e) {
    std::fprintf(stderr, "lodscan: %s\nRun 'lodscan --help' for the options.\n", e.what());
    return EXIT_COMMAND_LINE;
  }
  if (cl.action == CommandLine::Action::Help) {
    std::fputs(HelpText().c_str(), stdout);
    return EXIT_FINISHED;
  }
  if (cl.action == CommandLine::Action::Version) {
    std::fputs(VersionText().c_str(), stdout);
    return EXIT_FINISHED;
  }
  return RunWithOptions(cl.options);
}

}  // namespace lodscan
