// A run of the traits of a --traits list: each analysed as its own run would, their tables written at the end.
#include "run/many_traits.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unordered_map>

#include "core/worker_pool.h"
#include "input/same_file.h"
#include "model/matrix_product.h"
#include "report/free_form.h"
#include "report/items.h"
#include "report/run_end.h"
#include "report/runtime_error.h"
#include "run/console_answers.h"
#include "run/effects_table.h"
#include "run/folder_manifest.h"
#include "run/group_names.h"
#include "run/missing_trait.h"
#include "run/progress_display.h"
#include "run/run_record_file.h"
#include "run/trait_list.h"
#include "run/trait_tables.h"
#include "run/trait_transform.h"

namespace lodscan {

namespace {

// A table's name beside the result file: its name without the extension, then `ending`.
std::string Beside(const std::string& result, const std::string& ending) {
  std::filesystem::path name(result);
  name.replace_extension(ending);
  return name.string();
}

// The markers' names from markers.tsv beside the data file (name, chromosome, position, group,
// index), by index; empty (numbers stand for them) when there is no such table or it does not
// describe the data file's markers.
std::vector<std::string> MarkerNames(const RunInputs& in, const std::string& dataName) {
  const std::filesystem::path table = std::filesystem::path(dataName).parent_path() / "markers.tsv";
  std::ifstream file(table, std::ios::binary);
  std::string line;
  if (!file || !std::getline(file, line)) return {};
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line != "name\tchromosome\tposition\tgroup\tindex") return {};
  std::vector<std::string> names(static_cast<std::size_t>(in.NMARK) + 1);
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::size_t tab = line.find('\t');
    const std::size_t last = line.rfind('\t');
    if (tab == std::string::npos || tab == last) return {};
    char* end = nullptr;
    const long k = std::strtol(line.c_str() + last + 1, &end, 10);
    if (*end != '\0' || k < 1 || k > in.NMARK) return {};
    names[static_cast<std::size_t>(k)] = line.substr(0, tab);
  }
  return names;
}

// The inputs of one trait at a time: the inputs as read, the trait's individuals without a
// value dropped and its column transformed, as the input stage of its own run leaves them.
// The working copy is mended after each trait: its column put back, or every row when some
// were dropped.
class TraitInputs {
 public:
  explicit TraitInputs(const RunInputs& read) : read_(read), work_(std::make_unique<RunInputs>(read)) {}

  // Trait column t's inputs; `dropped` counts the individuals left out.
  // `transformed`, when given, holds every individual's value of t transformed (t then misses
  // none).
  const RunInputs& Of(InputSession& session, const std::optional<FieldTable>& manifest, int32_t t, int32_t& dropped,
                      const std::vector<double>* transformed) {
    Mend();
    RunInputs& in = *work_;
    in.ITRAIT = t;
    dropped = DropMissingTrait(session, in);
    RefuseMissingCovariates(session, in);
    dropped_ = dropped > 0;
    if (transformed != nullptr && dropped == 0) {
      TakeTransformedTrait(session.out, in, *transformed);
    } else {
      TransformTrait(session.out, in);
    }
    if (manifest) ReadTraitScale(session.out, MANIFEST_NAME, *manifest, in);
    return in;
  }

 private:
  void Mend() {
    RunInputs& in = *work_;
    if (dropped_) {
      in.Y = read_.Y;
      in.GENO = read_.GENO;
      in.NIND = read_.NIND;
      dropped_ = false;
    } else if (in.ITRAIT >= 1 && in.ITRAIT < in.Y.cols()) {
      for (int32_t i = 1; i < in.Y.rows(); ++i) in.Y[i][in.ITRAIT] = read_.Y[i][in.ITRAIT];
    }
  }

  const RunInputs& read_;
  std::unique_ptr<RunInputs> work_;
  bool dropped_ = false;
};

// The real data's bounds of the traits without missing values, made ahead a batch of up to
// BOUND_BATCH listed traits at a time, the traits the right-hand-side columns of one product
// per block of positions. A trait's values are those its run analyses: every individual's,
// transformed as TransformTrait does; a trait whose values miss or do not transform, or whose
// plan's premises fail, is left out (its analysis then goes its own way, and meets its fault
// there, in order).
class AheadBounds {
 public:
  AheadBounds(const RunInputs& read, const std::vector<int32_t>& columns, std::vector<ScanPlace> places,
              std::shared_ptr<const PositionTables> tables)
      : read_(read), columns_(columns), places_(std::move(places)), tables_(std::move(tables)) {}

  // Listed trait k's plan and bounds into `study`, when made (the next batch is made when k
  // lies beyond the last); returns its transformed values then, else null.
  const std::vector<double>* Take(std::size_t k, StudyTrait& study) {
    if (tables_ == nullptr) return nullptr;
    if (k >= end_) MakeBatch(k);
    for (std::size_t b = 0; b < listed_.size(); ++b) {
      if (listed_[b] != k) continue;
      study.plan = plans_[b];
      study.least = least_.data() + b * places_.size();
      return &values_[b];
    }
    return nullptr;
  }

 private:
  // Every individual's value of column t, transformed; false when one misses or does not
  // transform.
  bool ValuesOf(int32_t t, std::vector<double>& values) {
    const int32_t n = IndividualsInTable(read_);
    values.assign(static_cast<std::size_t>(n) + 1, 0.0);
    for (int32_t i = 1; i <= n; ++i) {
      const double y = read_.Y[i][t];
      if (std::isnan(y) || y < 0.0) return false;
      const double transformed = Transformed(y);
      if (!std::isfinite(transformed)) return false;
      values[static_cast<std::size_t>(i)] = transformed;
    }
    return true;
  }

  // TransformedTrait(y), a pure function of y's bits, kept for values met before (traits of
  // a study share many values): the same bits, without its power of a 64-bit mantissa.
  double Transformed(double y) {
    uint64_t bits;
    std::memcpy(&bits, &y, sizeof bits);
    if (const auto kept = memo_.find(bits); kept != memo_.end()) return kept->second;
    const double transformed = TransformedTrait(y);
    if (memo_.size() < MEMO_VALUES) memo_.emplace(bits, transformed);
    return transformed;
  }

  static constexpr std::size_t MEMO_VALUES = std::size_t{1} << 20;
  std::unordered_map<uint64_t, double> memo_;

  void MakeBatch(std::size_t k) {
    listed_.clear();
    plans_.clear();
    values_.clear();
    std::size_t j = k;
    for (; j < columns_.size() && listed_.size() < static_cast<std::size_t>(BOUND_BATCH); ++j) {
      // A covariate's column joins each trait's right-hand side: such traits take their own
      // plans, from their columns with the covariates (PlanOfTrait).
      if (read_.NCOVAR > 0) continue;
      std::vector<double> values;
      if (!ValuesOf(columns_[j], values)) continue;
      std::shared_ptr<const PassOverPlan> plan = PlanOfValues(read_, tables_, places_, values.data());
      if (plan == nullptr) continue;
      listed_.push_back(j);
      plans_.push_back(std::move(plan));
      values_.push_back(std::move(values));
    }
    end_ = j;
    std::vector<const PassOverPlan*> plans;
    std::vector<const double*> traits;
    for (std::size_t b = 0; b < plans_.size(); ++b) {
      plans.push_back(plans_[b].get());
      traits.push_back(values_[b].data());
    }
    BoundsOfTraits(plans, traits, least_, scratch_);
  }

  const RunInputs& read_;
  const std::vector<int32_t>& columns_;
  const std::vector<ScanPlace> places_;
  const std::shared_ptr<const PositionTables> tables_;
  std::size_t end_ = 0;  // listed traits before it have been considered
  std::vector<std::size_t> listed_;
  std::vector<std::shared_ptr<const PassOverPlan>> plans_;
  std::vector<std::vector<double>> values_;
  std::vector<float> least_;
  BlockScratch scratch_;
};

// A console in memory for one trait's analysis: its lines are the one-trait run's (quiet),
// shown only when the trait stops the run.
class TraitConsole {
 public:
  TraitConsole() : file_(open_memstream(&text_, &size_)) {
    if (file_ == nullptr) throw std::bad_alloc();
  }
  ~TraitConsole() {
    std::fclose(file_);
    std::free(text_);
  }
  TraitConsole(const TraitConsole&) = delete;
  TraitConsole& operator=(const TraitConsole&) = delete;

  std::FILE* File() { return file_; }
  // What was written, onto standard output.
  void Show() {
    std::fflush(file_);
    std::fwrite(text_, 1, size_, stdout);
    std::fflush(stdout);
  }

 private:
  char* text_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

// One console line of the run's own (not a trait's).
void Say(Output& out, const std::string& text) { WriteFreeForm(out, Channel::Console, {Text(text.c_str())}); }

// What the traits' analyses share.
struct StudyRun {
  InputSession& session;
  const RunOptions& options;       // as given
  const RunOptions traitOptions;   // each trait's: quiet, the permutations answered
  const std::string result;        // the result file's name (none is written)
  std::shared_ptr<const ScanPlan> plan;
  WorkerPool* pool;
};

// Trait t analysed as its own run would, its result file and effects table written with
// --profiles. A stop met by the trait shows the trait's console lines and ends the run.
TraitFindings AnalyseListedTrait(StudyRun& run, const RunInputs& in, int32_t t, const StudyTrait& study,
                                 const std::function<void(int64_t)>& permutationDone) {
  TraitConsole console;
  TraitFindings findings;
  Output out(console.File(), false);
  out.quiet = true;
  InputSession session(out);
  std::snprintf(session.data.name, sizeof session.data.name, "%s", run.session.data.name);
  if (run.options.profiles && !run.result.empty()) {
    const std::string name = Beside(run.result, ".trait-" + std::to_string(t) + ".res");
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) {
      const std::string where = "OPEN(" + name + ")";
      RuntimeError(ERR_WRITE, where.c_str(), std::strerror(errno));
    }
    out.AttachResult(file, name.c_str());
    out.effectsTable = Beside(run.result, ".trait-" + std::to_string(t) + ".effects.tsv");
    RemoveEarlierEffectsTable(out.effectsTable);
  }
  try {
    AnalyseTrait(session, run.traitOptions, in, run.plan, run.pool, &findings, permutationDone, &study);
    out.CloseResult();
  } catch (const RunEnd&) {
    out.Flush();
    run.session.out.Flush();
    console.Show();
    throw;
  }
  return findings;
}

// The files of the run refused when one of them would replace an input.
void RefuseInputsAsTables(InputSession& session, const std::string& result, const std::vector<int32_t>& columns,
                          const RunOptions& options) {
  const std::string peaks = Beside(result, ".peaks.tsv");
  const std::string maxima = Beside(result, ".maxima.tsv");
  RefuseInputAsResult(session.inputs, session.out, peaks.c_str(), "PEAKS TABLE");
  RefuseInputAsResult(session.inputs, session.out, maxima.c_str(), "MAXIMA TABLE");
  if (!options.profiles) return;
  for (const int32_t t : columns) {
    const std::string res = Beside(result, ".trait-" + std::to_string(t) + ".res");
    const std::string effects = Beside(result, ".trait-" + std::to_string(t) + ".effects.tsv");
    RefuseInputAsResult(session.inputs, session.out, res.c_str(), "RESULT FILE");
    RefuseInputAsResult(session.inputs, session.out, effects.c_str(), "EFFECTS TABLE");
  }
}

// How the traits' scans went: traits analysed, those scanned by their bounds, groups passed over.
struct StudyCounts {
  long long traits = 0, bounded = 0, passed = 0;
  void Add(const TraitFindings& f) {
    ++traits;
    if (f.groupsPassed < 0) return;
    ++bounded;
    passed += f.groupsPassed;
  }
};

// LODSCAN_STATS=1: one line of totals on standard error once every trait is analysed.
void WriteStudyTotals(const StudyCounts& c, std::size_t groups, double seconds) {
  const char* stats = std::getenv("LODSCAN_STATS");
  if (stats == nullptr || std::string(stats) != "1") return;
  std::fprintf(stderr,
               "lodscan: traits %lld, scanned by their bounds %lld, groups passed over %lld of %lld, seconds %.3f\n",
               c.traits, c.bounded, c.passed, c.bounded * static_cast<long long>(groups), seconds);
  std::fflush(stderr);
}

}  // namespace

std::vector<int32_t> ListedTraitColumns(InputSession& session, const RunInputs& in, const std::string& list,
                                        const std::optional<FieldTable>& manifest) {
  std::vector<int32_t> traits;
  if (manifest) {
    for (const FieldRow* row : manifest->FindAll("trait")) {
      if (row->index >= 1 && row->index <= in.NTRAIT) traits.push_back(static_cast<int32_t>(row->index));
    }
  }
  std::string fault;
  std::vector<int32_t> columns = ResolveTraitList(list, in.NTRAIT, traits, fault);
  if (!fault.empty()) {
    const std::string message = " --traits " + list + ": " + fault + " (" + session.data.name + ")";
    ERRSTOP(session.out, message.c_str());
  }
  return columns;
}

std::string TraitName(const std::optional<FieldTable>& manifest, int32_t t) {
  if (manifest) {
    if (const FieldRow* row = manifest->Find("trait", t); row != nullptr && !row->value.empty()) return row->value;
  }
  return "trait_" + std::to_string(t);
}

StudyTables::StudyTables(const RunInputs& in, const std::string& dataName, const ScanPlan& plan, double minLod)
    : plan_(plan), minLod_(minLod), peaks_(PEAKS_HEADER) {
  names_.groupLabel = NamesOfGroups(in, MANIFEST_NAME, dataName).name;
  names_.markerName = MarkerNames(in, dataName);
}

void StudyTables::Add(int32_t t, const std::string& name, const TraitFindings& findings) {
  std::vector<double> lods(findings.LH.size());
  for (std::size_t p = 0; p < lods.size(); ++p) lods[p] = findings.LH[p] - findings.LH0;
  peaks_ += PeakRows(plan_, lods, t, name, names_, minLod_);
  traits_.push_back(name);
  maxima_.push_back(findings.maxima);
}

void StudyTables::Write(const std::string& result) const {
  WriteWholeTable(Beside(result, ".peaks.tsv"), peaks_, "the peaks table");
  bool permuted = false;
  for (const std::vector<double>& m : maxima_) permuted = permuted || !m.empty();
  if (permuted) WriteWholeTable(Beside(result, ".maxima.tsv"), MaximaTableText(traits_, maxima_), "the maxima table");
}

void RunTraits(InputSession& session, const RunOptions& options, RunInputs& in, const std::vector<int32_t>& columns,
               const std::optional<FieldTable>& manifest, int threads) {
  Output& out = session.out;
  in.grid = options.grid;
  AskScanStep(session, options.step, in);
  const int32_t nperm = in.NFIX == 0 ? AskPermutations(session, options.permutations) : 0;
  RunOptions traitOptions = options;
  traitOptions.quiet = true;
  traitOptions.permutations = nperm;
  ListedTraits listed;
  listed.columns = columns;
  for (const int32_t t : columns) listed.names.push_back(TraitName(manifest, t));
  RunOptions recorded = options;
  recorded.permutations = nperm;
  const std::string result = OpenRecordOfTraits(session, recorded, in, listed);
  if (!result.empty()) RefuseInputsAsTables(session, result, columns, options);
  // From here on the inputs as read are read-only; each trait works on its own copy.
  const RunInputs& read = in;
  const auto plan = std::make_shared<const ScanPlan>(MakeScanPlan(read));
  LoadMatrixProducts();
  const std::unique_ptr<WorkerPool> pool = threads > 1 ? std::make_unique<WorkerPool>(threads - 1) : nullptr;
  StudyRun run{session, options, traitOptions, result, plan, pool.get()};
  Say(out, " traits: " + std::to_string(columns.size()) + ", permutations of each: " + std::to_string(nperm));
  out.Flush();
  const int64_t per = int64_t{nperm} + 1;
  const int64_t total = per * static_cast<int64_t>(columns.size());
  using Clock = ProgressDisplay::Clock;
  const Clock::time_point start = Clock::now();
  ProgressDisplay progress(out, isatty(2) ? stderr : nullptr, total, start,
                           [nperm](int64_t done, int64_t all, double seconds) {
                             return TraitsProgressText(done, all, seconds, nperm);
                           });
  TraitInputs inputs(read);
  // The bounds' tables of the individuals: once for the traits without missing values, for
  // each trait with some on its own individuals.
  const LikelihoodMode mode = ModeOfRun();
  const std::vector<ScanPlace> places = PlacesOf(*plan);
  // Without --profiles the real data's bounds of the traits without missing values come
  // ahead, a batch of traits from one product.
  const std::shared_ptr<const PositionTables> whole = MakePositionTables(read, mode, places);
  AheadBounds ahead(read, columns, places, options.profiles ? nullptr : whole);
  StudyTables tables(read, session.data.name, *plan, options.minLod);
  StudyCounts counts;
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const int32_t t = columns[k];
    int32_t dropped = 0;
    StudyTrait study;
    const std::vector<double>* transformed = ahead.Take(k, study);
    const RunInputs& own = inputs.Of(session, manifest, t, dropped, transformed);
    if (dropped > 0) out.record.Add("individuals", t, std::to_string(own.NIND));
    if (dropped > 0) {
      study.tables = MakePositionTables(own, mode, places);
    } else {
      study.tables = whole;
    }
    if (!options.profiles) study.minLod = options.minLod;
    const int64_t before = per * static_cast<int64_t>(k);
    progress.Update(before);
    const TraitFindings findings =
        AnalyseListedTrait(run, own, t, study, [&](int64_t perm) { progress.Update(before + 1 + perm); });
    tables.Add(t, listed.names[k], findings);
    counts.Add(findings);
    progress.Update(before + per);
  }
  WriteStudyTotals(counts, plan->groups.size(), std::chrono::duration<double>(Clock::now() - start).count());
  if (!result.empty()) tables.Write(result);
  progress.BeforeConsole();
  if (!result.empty()) {
    Say(out, " peaks of LOD " + WrittenValue(options.minLod, 2) + " or more: " + Beside(result, ".peaks.tsv"));
    if (nperm > 0) Say(out, " permutation maxima: " + Beside(result, ".maxima.tsv"));
  }
  out.Flush();
  out.record.Add("complete", "TRUE");
  out.record.Close();
}

}  // namespace lodscan
