// The main line of a run: inputs, trait transformation, fits, scan and permutation test.
#include "run/run_sequence.h"

#include <unistd.h>

#include <chrono>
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
#include "core/worker_pool.h"
#include "model/floating_point_check.h"
#include "model/matrix_product.h"
#include "permute/pass_over.h"
#include "permute/permutation_test.h"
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
#include "run/many_traits.h"
#include "run/trait_analysis.h"
#include "run/trait_list.h"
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

int ThreadsOfRun() {
  std::string warning;
  const int threads = ThreadCount(std::getenv("LODSCAN_THREADS"), std::thread::hardware_concurrency(), warning);
  if (!warning.empty()) {
    std::fprintf(stderr, "%s\n", warning.c_str());
    std::fflush(stderr);
  }
  return threads;
}

// The rest of the input stage once the files are read: the individuals without a value of
// the analysed trait left out, the trait transformed, the step asked, the result file and
// its run record opened.
std::string FinishInputStage(InputSession& session, const RunOptions& options, RunInputs& in) {
  const int32_t dropped = DropMissingTrait(session, in);
  TransformTrait(session.out, in);
  in.grid = options.grid;
  AskScanStep(session, options.step, in);
  const std::string result = OpenResultAndRecord(session, options, in);
  if (dropped > 0) session.out.record.Add("individuals", std::to_string(in.NIND));
  return result;
}

// A run of one trait: line 14's, or the one trait of --traits (whose tables are written too).
void RunOneTrait(InputSession& session, const RunOptions& options, RunInputs& in, int threads,
                 const std::optional<FieldTable>& manifest) {
  const std::string result = FinishInputStage(session, options, in);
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
  // One pool of threads - 1 workers for the scan and the permutation test; every thread
  // makes its own matrix products, with the library loaded before any thread starts.
  LoadMatrixProducts();
  const std::unique_ptr<WorkerPool> pool = threads > 1 ? std::make_unique<WorkerPool>(threads - 1) : nullptr;
  TraitFindings findings;
  AnalyseTrait(session, options, inputs, plan, pool.get(), options.traits ? &findings : nullptr);
  out.CloseResult();
  if (options.traits && !result.empty()) {
    StudyTables tables(inputs, session.data.name, *plan, options.minLod);
    tables.Add(inputs.ITRAIT, TraitName(manifest, inputs.ITRAIT), findings);
    tables.Write(result);
  }
  out.record.Add("complete", "TRUE");
  out.record.Close();
}

void Run(InputSession& session, const RunOptions& options, RunInputs& in, int threads) {
  if (const char* problem = FloatingPointProblem()) MathError(problem);
  const std::optional<FieldTable> manifest = ReadInputFiles(session, in, options);
  if (options.traits) {
    const std::vector<int32_t> columns = ListedTraitColumns(session, in, *options.traits, manifest);
    if (columns.size() > 1) {
      RunTraits(session, options, in, columns, manifest, threads);
      return;
    }
    if (in.ITRAIT != columns.front()) {
      in.ITRAIT = columns.front();
      if (manifest) ReadTraitScale(session.out, MANIFEST_NAME, *manifest, in);
    }
  }
  RunOneTrait(session, options, in, threads, manifest);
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

std::optional<FieldTable> ReadInputFiles(InputSession& session, RunInputs& in, const RunOptions& options) {
  ReadControlHead(session, in);
  // --traits takes the place of line 14 (its smallest column for the checks of the files).
  if (options.traits) in.ITRAIT = FirstListedTrait(*options.traits);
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
  return ReadFolderManifest(session, in, MANIFEST_NAME);
}

void ReadRunInputs(InputSession& session, const RunOptions& options, RunInputs& in) {
  ReadInputFiles(session, in, options);
  FinishInputStage(session, options, in);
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
