// The report of a run of many traits: the study's summary, tables and map, or one trait's profile (--trait).
#include "report/study_report.h"

#include <fmt/format.h>

#include <charconv>
#include <filesystem>
#include <optional>

#include "common/tool_error.h"
#include "common/whole_file.h"
#include "report/chromosome_choice.h"
#include "report/folder_manifest.h"
#include "report/marker_map.h"
#include "report/scene_render.h"
#include "report/study.h"
#include "report/study_plot.h"
#include "report/study_summary.h"
#include "report/study_tables.h"
#include "report/trait_report.h"

namespace lodscan::report_tool {

using toolkit::Place;
using toolkit::ToolError;
using toolkit::UsageError;

namespace {

// A message that lists names gives at most this many of them.
constexpr size_t NAMES_LISTED = 5;

// The error_code overload does not throw: a path that cannot be checked reads as absent.
bool Exists(const std::string& file) {
  std::error_code error;
  return std::filesystem::exists(file, error);
}

// Equal strings are the same file even when neither exists. Otherwise equivalent() is false on
// error, for instance when the picture does not exist yet.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return a == b || std::filesystem::equivalent(a, b, error);
}

void RefuseReplacingInputs(const std::string& picture, const std::vector<std::string>& inputs) {
  // Empty names stand for absent files and are skipped.
  for (const std::string& input : inputs)
    if (!input.empty() && SameFile(picture, input))
      throw UsageError("the picture " + picture + " would replace the input " + input);
}

// The run's tables beside the result file's name, and --trait-positions. Without
// `needPeaks` a missing peaks table reads as one without rows.
StudyFiles ReadStudyFiles(const ReportOptions& options, const ReportInputs& in, const RunRecord& record, bool needPeaks) {
  StudyFiles files;
  files.resultFile = in.resultFile;
  const std::string peaks = PeaksTableBeside(in.resultFile);
  // A stopped run with no peaks table is an error naming the record, rather than a plain
  // missing-file error.
  if (!Exists(peaks) && record.Stopped())
    throw ToolError(Place{peaks}, "missing: the run stopped before writing it (" + record.file + " has no 'complete' row)");
  // Without needPeaks and with no file, an empty table under the expected name stands in, so the
  // study's traits come from the record or the maxima.
  files.peaks = needPeaks || Exists(peaks) ? ReadPeaksTable(peaks) : PeaksTable{peaks, {}};
  const std::string maxima = MaximaTableBeside(in.resultFile);
  // The maxima table is optional here; AnalyseStudy decides whether its absence is an error.
  if (Exists(maxima)) files.maxima = ReadMaximaTable(maxima);
  if (!options.traitPositions.empty()) files.positions = ReadTraitPositions(options.traitPositions);
  return files;
}

std::vector<int> ChosenGroups(const ReportOptions& options, const FolderManifest& manifest, const MarkerMap* map) {
  // An empty list means every group is shown.
  if (options.chromosomes.empty()) return {};
  return ChooseGroups(SplitChromosomeList(options.chromosomes), manifest, map);
}

std::string SomeNames(const std::vector<StudyTrait>& traits) {
  std::string text;
  // Example: 7 traits list the first five, then ", ... (7 in all)".
  for (size_t k = 0; k < traits.size() && k < NAMES_LISTED; ++k) text += (k == 0 ? "" : ", ") + traits[k].name;
  return traits.size() > NAMES_LISTED ? text + fmt::format(", ... ({} in all)", traits.size()) : text;
}

// The trait --trait names: by its name, else by its data file column.
const StudyTrait& ChosenTrait(const Study& s, const std::string& name) {
  // A name match wins over a column: a trait named "3" is chosen even when another trait has
  // column 3.
  std::vector<const StudyTrait*> named;
  for (const StudyTrait& t : s.traits)
    if (t.name == name) named.push_back(&t);
  if (named.size() == 1) return *named.front();
  if (named.size() > 1) {
    std::string columns;
    for (const StudyTrait* t : named) columns += (columns.empty() ? "" : ", ") + std::to_string(t->column);
    throw UsageError(fmt::format("--trait {}: {} traits have that name (columns {}): give the column", name,
                                 named.size(), columns));
  }
  int64_t column = 0;
  // Only the whole text read as a number counts as a column, so "12a" matches nothing. Column 0
  // means the column is unknown, so such traits are never chosen by column.
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), column);
  if (error == std::errc() && end == name.data() + name.size())
    for (const StudyTrait& t : s.traits)
      if (t.column == column && column > 0) return t;
  throw UsageError(fmt::format("--trait {}: no trait of that name or column in the run; its traits are {}", name,
                               s.traits.empty() ? std::string("none") : SomeNames(s.traits)));
}

// The study's record as one trait's: the permutations, completion, population and fixed
// genes stay; the likelihood with the fixed genes alone is not this trait's.
RunRecord TraitRecord(const RunRecord& record) {
  RunRecord trait = record;
  // The trait list and the traits are cleared, so the single trait's report does not see the
  // study's many traits.
  trait.traitList.reset();
  trait.traits.clear();
  trait.fixedGenesLikelihood.reset();
  return trait;
}

// The run's folder: the marker map (null without a data file) and the manifest.
struct Folder {
  std::optional<MarkerMap> map;
  FolderManifest manifest;

  const MarkerMap* Map() const { return map ? &*map : nullptr; }
};

Folder ReadFolder(const ReportInputs& in) {
  Folder folder;
  if (!in.dataFile.empty()) folder.map = ReadMarkerMap(in.dataFile);
  folder.manifest = ReadFolderManifest(in.resultFile);
  // The manifest is checked against the map only when both are present.
  if (folder.manifest.Present() && folder.map) CheckManifestAgainstMap(folder.manifest, *folder.map);
  return folder;
}

StudyFiles WithFolder(StudyFiles files, const RunRecord& record, const Folder& folder) {
  // The study keeps pointers into the record and the folder, so both must outlive it.
  files.record = &record;
  files.manifest = &folder.manifest;
  files.map = folder.Map();
  return files;
}

void ReportOneTrait(const ReportOptions& options, const ReportInputs& in, const RunRecord& record, std::ostream& out) {
  if (!options.traitPositions.empty())
    throw UsageError("--trait-positions places the traits on the study's map; it does not go with --trait");
  const Folder folder = ReadFolder(in);
  // The peaks table is optional here, no groups are chosen, and the default levels are used: only
  // the trait list and its maxima are needed.
  const Study s =
      AnalyseStudy(WithFolder(ReadStudyFiles(options, in, record, false), record, folder), {}, DefaultAlphaLevels());
  const StudyTrait& t = ChosenTrait(s, options.trait);
  // The profile's name is built from the column, so a trait with an unknown column (0) cannot be
  // found.
  if (t.column == 0)
    throw ToolError(fmt::format("the data file column of trait '{}' is not known without the run record {}, and its "
                                "profile is named by it", t.name, RunRecordBeside(in.resultFile)));
  std::string profile = TraitProfileBeside(in.resultFile, t.column);
  // A run of one trait with no per-trait profile falls back to the result file itself.
  if (!Exists(profile) && s.traits.size() == 1 && Exists(in.resultFile)) profile = in.resultFile;
  if (!Exists(profile)) {
    // The hint about --profiles is added only when the record says, explicitly, that the run was
    // made without it.
    const bool without = record.profiles.has_value() && !*record.profiles;
    throw ToolError(Place{profile}, fmt::format("no profile of trait '{}' (column {}): lodscan writes each trait's "
                                                "result file with --profiles{}",
                                                t.name, t.column,
                                                without ? ", and " + record.file + " says this run was without it" : ""));
  }
  TraitRun run{profile, in.dataFile, options.picture.empty() ? DefaultPictureName(profile) : options.picture,
               TraitRecord(record), "LOD profile of " + t.name, nullptr, s.files.maxima.file};
  RefuseReplacingInputs(run.picture, {profile, in.dataFile, s.files.maxima.file});
  // studyMaxima points into this function's study, which stays alive until ReportTrait returns.
  if (t.maximaColumn) run.studyMaxima = &s.files.maxima.maxima[*t.maximaColumn];
  ReportTrait(options, run, out);
}

void ReportMap(const ReportOptions& options, const ReportInputs& in, const RunRecord& record, std::ostream& out) {
  if (!options.interval.empty() || !options.drop.empty())
    throw UsageError("--interval and --drop choose the interval of one trait's profile (with --trait); the peaks of a "
                     "run of many traits carry the run's 1.5-LOD intervals");
  // Options are parsed before any file is read, so usage errors are reported first.
  const PageSize size = options.size.empty() ? PageSize{STUDY_WIDTH, STUDY_HEIGHT} : ParsePageSize(options.size, 1.0);
  const std::vector<AlphaLevel> alphas = ParseReportChoices(options).alphas;
  const PictureFormat format = PictureFormatOf(in.picture);
  const Folder folder = ReadFolder(in);
  const std::vector<int> chosen = ChosenGroups(options, folder.manifest, folder.Map());
  StudyFiles files = WithFolder(ReadStudyFiles(options, in, record, true), record, folder);
  // The check happens before the picture is written, so no input is overwritten.
  RefuseReplacingInputs(in.picture, {files.peaks.file, files.maxima.file, files.positions.file, record.file});
  const Study study = AnalyseStudy(std::move(files), chosen, alphas);
  const ScaledPage page = ScalePage(size.width, size.height);
  Scene scene = DrawStudyPlot(study, page.page);
  scene.scale = page.scale;
  toolkit::WriteFileWhole(in.picture, RenderScene(scene, format));
  // The picture is written before the tables and the summary.
  if (!options.tsv.empty()) WriteStudyTables(options.tsv, study);
  out << FormatStudySummary(study) << "\nPicture: " << in.picture << "\n";
  if (!options.tsv.empty())
    out << "Tables: " << options.tsv << "/" << STUDY_PEAKS_TABLE << " and " << options.tsv << "/"
        << STUDY_THRESHOLDS_TABLE << "\n";
}

}  // namespace

bool IsStudy(const std::string& resultFile, const RunRecord& record) {
  // With a record, the record decides; without one, a peaks table beside the result file marks a
  // study.
  if (record.Present()) return record.ManyTraits();
  return Exists(PeaksTableBeside(resultFile));
}

std::string TraitProfileBeside(const std::string& resultFile, int64_t column) {
  std::filesystem::path name(resultFile);
  // replace_extension() drops the extension. Example: "out/run.res" and column 12 give
  // "out/run.trait-12.res".
  name.replace_extension();
  return name.string() + ".trait-" + std::to_string(column) + ".res";
}

void ReportStudy(const ReportOptions& options, const ReportInputs& in, const RunRecord& record, std::ostream& out) {
  // --trait turns the report into that one trait's profile instead of the study's map.
  if (!options.trait.empty()) return ReportOneTrait(options, in, record, out);
  ReportMap(options, in, record, out);
}

}  // namespace lodscan::report_tool
