// The main line of a run: inputs, trait transformation, fits, scan and permutation test.
#include "run/run_sequence.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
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
#include "permute/slices.h"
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
#include "run/part_file.h"
#include "run/peak_effects.h"
#include "run/scan_plan.h"
#include "run/stopped_run.h"
#include "run/progress_display.h"
#include "run/ranks.h"
#include "run/run_record_file.h"
#include "run/thread_count.h"
#include "run/trait_transform.h"

namespace lodscan {

// The console's answers of a job of several ranks: the first rank asks them and hands each
// to the others, or the end of the run when asking ended it (the others then end with the
// same status, silently). Every rank reaches the same questions, as they read the same
// inputs.
class SharedAnswers {
 public:
  explicit SharedAnswers(Ranks& ranks) : ranks_(ranks) {}

  void AskStep(InputSession& session, const RunOptions& options, RunInputs& in) {
    if (ranks_.Rank() == 0) {
      Asked([&] { AskScanStep(session, options.step, in); });
      Hand(RoundTripText(in.SCANSTEP));
    } else {
      AskScanStep(session, std::stod(Taken()), in);
    }
  }

  int32_t AskNumber(InputSession& session, const RunOptions& options) {
    if (ranks_.Rank() != 0) return static_cast<int32_t>(std::stol(Taken()));
    int32_t nperm = 0;
    Asked([&] { nperm = AskPermutations(session, options.permutations); });
    Hand(std::to_string(nperm));
    return nperm;
  }

  Ranks& ranks() { return ranks_; }

 private:
  template <class Ask>
  void Asked(Ask ask) {
    try {
      ask();
    } catch (const RunEnd& end) {
      std::string message = "E" + std::to_string(end.status);
      ranks_.Share(message);
      throw;
    }
  }
  void Hand(const std::string& value) {
    std::string message = "V" + value;
    ranks_.Share(message);
  }
  std::string Taken() {
    std::string message;
    ranks_.Share(message);
    if (message.empty() || message[0] != 'V') throw RunEnd{message.size() > 1 ? std::stoi(message.substr(1)) : 1, ""};
    return message.substr(1);
  }

  Ranks& ranks_;
};

namespace {

// The state that passes from fit to fit along the run, and where the fits come from.
struct RunFits {
  InputSession& session;
  const RunOptions& options;
  const RunInputs& in;
  const ScanPlan& plan;
  FitSource& fits;
  WorkerPool* pool;  // null: one thread
  CarriedFit carried;
  const RunFiles& files;
  SharedAnswers* answers;  // a job of several ranks: the permutations split over them
};

// The no-QTL model fitted from what the last fit handed on; returns LH0.
double FitWithoutQtl(RunFits& run, const TraitColumn& y, int64_t nfree) {
  const FitOutcome fit = run.fits.NullFit(y, run.carried, nfree);
  ReportFitStop(run.session.out, fit.stop);
  run.carried = fit.carried;
  return fit.LH;
}

// A seeded run's draws stay below the next seed's start, so that runs of different seeds
// never share a permutation.
void CheckSeedDraws(const RunOptions& options, const RunInputs& in, int64_t nperm) {
  const int64_t n = IndividualsInTable(in);
  if (options.seed == 0 || n == 0 || nperm * n <= SEED_DRAWS) return;
  throw RunEnd{EXIT_ENDED_EARLY, "lodscan: --seed " + std::to_string(options.seed) + ": " + std::to_string(nperm) +
                                     " permutations of " + std::to_string(n) +
                                     " individuals draw more than the 100000000 numbers between one seed's start and "
                                     "the next's; give at most " + std::to_string(SEED_DRAWS / n) +
                                     " permutations per seed and pool runs of several seeds\n"};
}

// --part K/N: the slice's permutations made into the part's file, their lines on the console
// alone (there is no result file).
void MakePart(RunFits& run, PermutationTest& test, RandomStream origin, int64_t nperm) {
  Output& out = run.session.out;
  const PartOption part = *run.options.part;
  const SliceBounds bounds = SliceOf(part.k, part.n, nperm);
  const int32_t trait = run.in.ITRAIT;
  SliceResult head;
  head.first = bounds.first;
  head.last = bounds.last;
  head.start = bounds.last >= bounds.first ? SliceStart(test, trait, origin, run.carried, bounds.first) : run.carried;
  PartWriter writer(PartFileName(run.files.result, part.k, part.n), run.files.record, part.k, part.n, head);
  CarriedFit end = head.start;
  if (bounds.last >= bounds.first) {
    const PermutationRange range{bounds.first, bounds.last, trait, StreamBefore(origin, bounds.first, test.Draws()),
                                 head.start};
    test.Run(range, [&](const PermutationOutcome& o) {
      writer.Add(o);
      end = o.carried;
      if (o.refitStop != FitStop::None || o.scanStop != FitStop::None) return;
      if (!out.quiet) WriteNullFitConsoleLine(out, o.LH0);
      WritePermutationLine(out, static_cast<int32_t>(o.perm), o.LHMAX, o.LH0);
    });
  }
  writer.Finish(end);
}

// A job of several ranks: each rank makes its slice of the permutations; the first rank takes
// the others' and puts them together in order (making again what no longer follows) as the
// outcomes of one process. False on the other ranks, which write nothing.
bool TakeRanksSlices(RunFits& run, PermutationTest& test, RandomStream origin, int64_t nperm,
                     FunctionRef<void(const PermutationOutcome&)> take) {
  Ranks& ranks = run.answers->ranks();
  const int32_t trait = run.in.ITRAIT;
  const SliceBounds own = SliceOf(ranks.Rank() + 1, ranks.Size(), nperm);
  const SliceResult slice = MakeSlice(test, trait, origin, run.carried, own.first, own.last);
  if (ranks.Rank() != 0) {
    ranks.SendToFirst(SliceText(slice));
    return false;
  }
  std::vector<SliceResult> slices{slice};
  for (int r = 1; r < ranks.Size(); ++r) {
    slices.emplace_back();
    if (!ReadSliceText(ranks.ReceiveFrom(r), slices.back())) {
      throw RunEnd{EXIT_ENDED_EARLY, "lodscan: the slice of rank " + std::to_string(r) + " does not read\n"};
    }
  }
  ChainSlices(test, trait, origin, run.carried, slices, take);
  return true;
}

// --resume: the stopped run's complete permutation lines written again, and what the next
// permutation's refit starts from. The real data's lines are made again first; should they
// differ from the stopped run's, none of its lines is taken.
int64_t TakeStoppedLines(RunFits& run, PermutationTest& test, RandomStream origin, int64_t nperm, CarriedFit& start) {
  Output& out = run.session.out;
  const StoppedRun& stopped = run.files.stopped;
  out.Flush();
  const auto prefix = static_cast<std::size_t>(out.ResultBytes());
  std::string written;
  if (std::FILE* file = std::fopen(run.files.result.c_str(), "rb")) {
    written.resize(prefix);
    written.resize(std::fread(written.data(), 1, prefix, file));
    std::fclose(file);
  }
  if (written.size() != prefix || stopped.result.compare(0, prefix, written) != 0) return 0;
  std::vector<std::string> lines = CompletePermutationLines(stopped.result, prefix);
  const auto done = std::min<int64_t>(static_cast<int64_t>(lines.size()), nperm);
  for (int64_t k = 0; k < done; ++k) WritePermutationLineText(out, lines[static_cast<std::size_t>(k)]);
  if (done == 0 || done == nperm) return done;
  const int32_t trait = run.in.ITRAIT;
  const std::optional<CountChange>& change = stopped.change;
  if (change && change->perm == done) {
    start = change->fit;
  } else if (change && change->perm < done) {
    start = test.HandedOn(done, trait, origin, change->fit);
  } else {
    start = test.HandedOn(done, trait, origin, run.carried);
  }
  return done;
}

// Each permutation refits the no-QTL model from where the last fit left X, STEP and ITER,
// and scans silently; its maximum LOD is the permutation's line. Quiet output leaves out
// the console's lines of every permutation, its LH NOT LINKED line too. On a terminal,
// standard error shows how far the test has come. A part makes its slice alone; a merge
// takes the parts' slices in order (making again those whose start no longer follows); a
// resumed run takes the stopped run's lines and makes the rest. Should the parameter count
// drop during the test, the permutation where it did is kept beside the result file until
// the run ends normally, so that a stopped run can be resumed.
void RunPermutationTest(RunFits& run) {
  Output& out = run.session.out;
  const int32_t nperm = run.answers != nullptr ? run.answers->AskNumber(run.session, run.options)
                                              : AskPermutations(run.session, run.options.permutations);
  if (!run.options.permutations) out.record.Add("permutations", std::to_string(nperm));
  if (nperm <= 0) return;
  CheckSeedDraws(run.options, run.in, nperm);
  // What the silent scans' bounds need is made once, before the first permutation.
  const LikelihoodMode mode = ModeOfRun();
  std::vector<ScanPlace> places = PlacesOf(run.plan);
  const auto planStart = std::chrono::steady_clock::now();
  std::shared_ptr<const PassOverPlan> passing = MakePassOverPlan(run.in, mode, places, run.in.ITRAIT);
  const double planSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - planStart).count();
  PermutationTest test(run.in, std::move(places), mode, std::move(passing), run.pool);
  const RandomStream origin = SeededStream(run.options.seed);
  if (run.options.part) {
    MakePart(run, test, origin, nperm);
    out.Flush();
    WriteTotals(test.Totals(), planSeconds);
    return;
  }
  ProgressDisplay progress(out, isatty(2) ? stderr : nullptr, nperm);
  // A merge's outcomes from the parts carry no fit: a merge is made again, not resumed.
  const std::string countName =
      out.record.IsOpen() && !run.options.merge ? CountChangeName(run.files.result) : std::string();
  const int32_t realCount = run.carried.NPAR;
  bool countKept = false;
  CarriedFit start = run.carried;
  int64_t first = 1;
  if (run.options.resume) {
    first = TakeStoppedLines(run, test, origin, nperm, start) + 1;
    const std::optional<CountChange>& change = run.files.stopped.change;
    countKept = change && change->perm < first;
  }
  const auto take = [&](const PermutationOutcome& o) {
    ReportFitStop(out, o.refitStop);
    progress.BeforeConsole();
    if (!out.quiet) WriteNullFitConsoleLine(out, o.LH0);
    ReportFitStop(out, o.scanStop);
    run.carried = o.carried;
    // The permutation where the count dropped is kept before its line is written, so that a
    // run killed between the two never shows the line without the count.
    if (!countKept && !countName.empty() && o.carried.NPAR != realCount) {
      WriteCountChange(countName, {o.perm, o.carried});
      countKept = true;
    }
    progress.BeforeConsole();
    WritePermutationLine(out, static_cast<int32_t>(o.perm), o.LHMAX, o.LH0);
    if (o.perm < nperm) progress.Update(o.perm);
  };
  if (run.answers != nullptr) {
    if (!TakeRanksSlices(run, test, origin, nperm, take)) return;
  } else if (run.options.merge) {
    ChainSlices(test, run.in.ITRAIT, origin, run.carried, run.files.parts, take);
  } else if (first <= nperm) {
    test.Run({first, nperm, run.in.ITRAIT, StreamBefore(origin, first, test.Draws()), start}, take);
  }
  out.Flush();
  WriteTotals(test.Totals(), planSeconds);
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

// The input stage once the files are read: the individuals without a value of the analysed
// trait left out, the trait transformed, the scan step asked (by the first rank for all, in
// a job of several ranks), the result file's name found, what a merge or a resume reads
// before the files are replaced, and the result file and its run record opened (not by a
// part, nor by a rank that writes nothing).
void FinishInputStage(InputSession& session, const RunOptions& options, RunInputs& in, RunFiles& files,
                      SharedAnswers* answers) {
  RefuseMissingCovariates(session, in);
  const int32_t dropped = DropMissingTrait(session, in);
  TransformTrait(session.out, in);
  in.grid = options.grid;
  if (answers != nullptr) {
    answers->AskStep(session, options, in);
  } else {
    AskScanStep(session, options.step, in);
  }
  if (options.permutations) CheckSeedDraws(options, in, *options.permutations);
  files.result = ResultFileName(session, in);
  if (options.part || options.merge || options.resume) {
    try {
      files.record = RunRecordRows(session, options, in, files.result.c_str());
    } catch (const std::invalid_argument& fault) {
      throw RunEnd{EXIT_ENDED_EARLY, std::string("lodscan: the run record cannot hold this row: ") + fault.what() + "\n"};
    }
  }
  if (options.merge) files.parts = ReadParts(files.result, files.record, *options.permutations);
  if (options.resume) files.stopped = ReadStoppedRun(files.result, files.record);
  if (!options.part && files.writes) OpenResultAndRecord(session, options, in, files.result);
  if (dropped > 0) session.out.record.Add("individuals", std::to_string(in.NIND));
}

// The fixed genes' own fit, for the run record alone: it writes no line.
void RecordFixedGenesFit(Output& out, RunInputs& in) {
  if (in.NFIX == 0) return;
  if (const std::optional<double> LH = FixedGenesAloneLH(in, ModeOfRun())) {
    out.record.Add("fixed_genes_lh", RoundTripText(*LH));
  }
}

// One pool of threads - 1 workers for the scan and the permutation test (none for one
// thread); every thread makes its own matrix products, with the library loaded before any
// thread starts.
std::unique_ptr<WorkerPool> StartPool(int threads) {
  LoadMatrixProducts();
  return threads > 1 ? std::make_unique<WorkerPool>(threads - 1) : nullptr;
}

// A run of the one trait of --traits: its own run, and its tables.
void RunOneTrait(InputSession& session, const RunOptions& options, RunInputs& in, int threads,
                 const std::optional<FieldTable>& manifest) {
  RunFiles files;
  FinishInputStage(session, options, in, files, nullptr);
  Output& out = session.out;
  // A result file that is not a regular file gets no tables.
  const std::string result = out.effectsTable.empty() ? std::string() : files.result;
  RecordFixedGenesFit(out, in);
  // From here on the inputs are read-only.
  const RunInputs& inputs = in;
  const auto plan = std::make_shared<const ScanPlan>(MakeScanPlan(inputs));
  const std::unique_ptr<WorkerPool> pool = StartPool(threads);
  TraitFindings findings;
  AnalyseTrait(session, options, inputs, plan, pool.get(), &findings);
  out.CloseResult();
  if (!result.empty()) {
    StudyTables tables(inputs, session.data.name, *plan, options.minLod);
    tables.Add(inputs.ITRAIT, TraitName(manifest, inputs.ITRAIT), findings);
    tables.Write(result);
  }
  out.record.Add("complete", "TRUE");
  out.record.Close();
}

// A run of --traits LIST: several traits in one run (many_traits.h), or the one trait listed.
void RunListedTraits(InputSession& session, const RunOptions& options, RunInputs& in, int threads) {
  const std::optional<FieldTable> manifest = ReadInputFiles(session, in, options);
  const std::vector<int32_t> columns = ListedTraitColumns(session, in, *options.traits, manifest);
  if (columns.size() > 1) {
    RunTraits(session, options, in, columns, manifest, threads);
    return;
  }
  if (in.ITRAIT != columns.front()) {
    in.ITRAIT = columns.front();
    if (manifest) ReadTraitScale(session.out, MANIFEST_NAME, *manifest, in);
  }
  RunOneTrait(session, options, in, threads, manifest);
}

void Run(InputSession& session, const RunOptions& options, RunInputs& in, int threads, SharedAnswers* answers) {
  if (const char* problem = FloatingPointProblem()) MathError(problem);
  if (options.traits) {
    RunListedTraits(session, options, in, threads);
    return;
  }
  RunFiles files;
  files.writes = answers == nullptr || answers->ranks().Rank() == 0;
  ReadRunInputs(session, options, in, files, answers);
  Output& out = session.out;
  RecordFixedGenesFit(out, in);
  // From here on the inputs are read-only.
  const RunInputs& inputs = in;
  // The scan's groups and positions, once the step is accepted.
  const auto plan = std::make_shared<const ScanPlan>(MakeScanPlan(inputs));
  const std::unique_ptr<WorkerPool> pool = StartPool(threads);
  const std::unique_ptr<FitSource> fits = MakeFitSource(inputs, plan, pool.get());
  RunFits run{session, options, inputs, *plan, *fits, pool.get(), StartOfRun(inputs), files, answers};
  const std::shared_ptr<const TraitColumn> y = RealTrait(inputs);
  // The run's first search counts the free flags as the file gives them.
  const double LH0 = FitWithoutQtl(run, *y, inputs.NFREE_FILE);
  WriteNullFitConsoleLine(out, LH0);
  WriteNullFitResultLine(out, LH0, run.carried.point.X);
  ScanPeaks peaks;
  const double LHMAX = GenomeScan(out, inputs, *plan, *y, LH0, run.carried, run.fits, &peaks);
  WriteMaximumLine(out, LHMAX, LH0);
  WriteEffects(session, inputs, *y, peaks);
  if (inputs.NFIX == 0) RunPermutationTest(run);
  out.CloseResult();
  if (!out.record.IsOpen()) return;
  out.record.Add("complete", "TRUE");
  out.record.Close();
  std::remove(CountChangeName(files.result).c_str());
}

// The console is flushed before the report, so that both keep their order on one terminal.
void ReportEnd(Output& out, const RunEnd& end) {
  out.Flush();
  if (end.report.empty()) return;
  std::fputs(end.report.c_str(), stderr);
  std::fflush(stderr);
}

// Runs the program with the options; returns the exit status.
int RunWithOptions(const RunOptions& options, SharedAnswers* answers) {
  const int threads = ThreadsOfRun();
  Output out(stdout, StandardStreamsInteractive());
  out.quiet = options.quiet;
  InputSession session(out);
  session.arguments.names = options.names;
  int status = EXIT_FINISHED;
  try {
    const auto in = std::make_unique<RunInputs>();
    try {
      Run(session, options, *in, threads, answers);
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
  RunFiles files;
  ReadRunInputs(session, options, in, files);
}

void ReadRunInputs(InputSession& session, const RunOptions& options, RunInputs& in, RunFiles& files,
                   SharedAnswers* answers) {
  ReadInputFiles(session, in, options);
  FinishInputStage(session, options, in, files, answers);
}

int RunProgram(int argc, char** argv) {
  // In an MPI job every rank but the first writes nothing on the console or standard error:
  // the first writes what one process would.
  const std::unique_ptr<Ranks> ranks = StartRanks(argc, argv);
  if (ranks->Rank() != 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr || std::freopen("/dev/null", "w", stderr) == nullptr) {
      return EXIT_ENDED_EARLY;
    }
  }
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
  // A part, a merge and a resume are made by one process: the other ranks have nothing to do.
  const RunOptions& o = cl.options;
  // A run of listed traits is made whole by the first rank.
  const bool split = ranks->Size() > 1 && !o.part && !o.merge && !o.resume && !o.traits;
  if (!split && ranks->Rank() != 0) return EXIT_FINISHED;
  SharedAnswers answers(*ranks);
  return RunWithOptions(o, split ? &answers : nullptr);
}

}  // namespace lodscan
