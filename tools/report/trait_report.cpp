// The report of one trait's result file: its summary, tables and LOD profile picture.
#include "report/trait_report.h"

#include "report/pooled_runs.h"

#include <fmt/format.h>

#include <filesystem>
#include <optional>

#include "common/tool_error.h"
#include "common/whole_file.h"
#include "report/analysis.h"
#include "report/chromosome_choice.h"
#include "report/conditional_lod.h"
#include "report/folder_manifest.h"
#include "report/map_check.h"
#include "report/marker_map.h"
#include "report/marker_names.h"
#include "report/plot_title.h"
#include "report/profile_plot.h"
#include "report/result_file.h"
#include "report/result_tables.h"
#include "report/scene_render.h"
#include "report/summary.h"

namespace lodscan::report_tool {

namespace {

// The markers' names from the table beside the data file, when there is one.
std::vector<std::string> MarkerNames(const std::string& dataFile, const MarkerMap& map) {
  // exists with an error_code gives false instead of throwing when the check fails, so such a
  // table is treated as absent and no names are read.
  const std::filesystem::path table = MarkerTableBeside(dataFile);
  std::error_code error;
  if (!std::filesystem::exists(table, error)) return {};
  return ReadMarkerNames(table, map);
}

// The run's own files beside the result file: the folder's manifest and the effects
// table, checked with the record against the result file and the map.
struct RunFiles {
  FolderManifest manifest;
  EffectsTable effects;
};

// Both files are read before any check; the record is checked with or without a map, but the
// manifest is checked against the map only when it is present and a map was read.
RunFiles ReadRunFiles(const TraitRun& run, const ResultFile& result, const MarkerMap* map) {
  RunFiles files{ReadFolderManifest(run.resultFile), ReadEffectsTable(run.resultFile)};
  CheckRecordAgainstResult(run.record, result, map);
  if (files.manifest.Present() && map != nullptr) CheckManifestAgainstMap(files.manifest, *map);
  CheckEffectsAgainstResult(files.effects, result);
  return files;
}

// A study's maxima of the trait: the result file's permutation lines where it has none,
// else the same numbers as those lines.
void TakeStudyMaxima(ResultFile& result, const TraitRun& run) {
  // Without study maxima, the result file's own permutation lines stand as they are.
  if (run.studyMaxima == nullptr) return;
  const std::vector<double>& maxima = *run.studyMaxima;
  // A result file without permutation lines takes the study's maxima as a whole.
  if (result.permutationMaxima.empty()) {
    result.permutationMaxima = maxima;
    return;
  }
  // Each mismatch throws, naming the result file and the maxima file.
  const auto mismatch = [&](const std::string& what) {
    throw toolkit::ToolError(toolkit::Place{result.file}, what + " in " + run.maximaFile + ": is it this trait's result file?");
  };
  if (result.permutationMaxima.size() != maxima.size())
    mismatch(fmt::format("{} permutation lines, where the trait has {} permutation maxima", result.permutationMaxima.size(),
                         maxima.size()));
  // The maxima must match in order with exact double equality; the message numbers permutations
  // from 1.
  for (size_t k = 0; k < maxima.size(); ++k)
    if (result.permutationMaxima[k] != maxima[k])
      mismatch(fmt::format("permutation {} has the maximum {:.5f}, where the trait has {:.5f}", k + 1,
                           result.permutationMaxima[k], maxima[k]));
}

// The runs pooled, each with its seed and permutations.
std::string PoolText(const Pool& pool) {
  std::string text = fmt::format("Pooled: the permutation maxima of {} runs, {} in all:", pool.runs.size(),
                                 pool.Permutations());
  // One indented line per pooled run, giving its file, seed and permutation count.
  for (const PooledRun& run : pool.runs) text += fmt::format("\n  {} (seed {}, {})", run.file, run.seed, run.permutations);
  return text + "\n";
}

}  // namespace

void ReportTrait(const ReportOptions& options, const TraitRun& run, std::ostream& out) {
  // An empty size option gives the default PageSize; an empty chromosome list leaves every group
  // unchosen.
  const PageSize size = options.size.empty() ? PageSize{} : ParsePageSize(options.size);
  const ReportChoices choices = ParseReportChoices(options);
  const std::vector<std::string> chromosomes =
      options.chromosomes.empty() ? std::vector<std::string>{} : SplitChromosomeList(options.chromosomes);
  ResultFile result = ReadResultFile(run.resultFile);
  // The study maxima are merged right after reading, so the map checks, the pooling and the
  // analysis all work on the same maxima.
  TakeStudyMaxima(result, run);
  const PictureFormat format = PictureFormatOf(run.picture);
  std::optional<MarkerMap> map;
  std::vector<std::string> names;
  // Without a data file, map stays empty and mapOrNull is null: no starred markers are resolved,
  // the scan is not checked against a map, and names stay empty.
  if (!run.dataFile.empty()) {
    map = ReadMarkerMap(run.dataFile);
    ResolveStarredMarkers(result, *map);
    CheckScanAgainstMap(result, *map);
    names = MarkerNames(run.dataFile, *map);
  }
  // This points into `map`, which lives to the end of the function, as do `files` and `run`, the
  // objects that `facts` points into.
  const MarkerMap* mapOrNull = map ? &*map : nullptr;
  const RunFiles files = ReadRunFiles(run, result, mapOrNull);
  const Pool pool = options.pool.empty() ? Pool{} : PoolRuns(result, options.pool);
  RunFacts facts{&run.record, &files.manifest, FixedGenesLod(result, run.record), {}, &files.effects};
  // The chosen groups stay empty ({}) unless chromosomes were given.
  if (!chromosomes.empty()) facts.chosen = ChooseGroups(chromosomes, files.manifest, mapOrNull);
  // The offset is computed from the result before any subtraction and then subtracted before
  // Analyse, so the analysis, picture, tables and summary all see the reduced LODs.
  if (facts.fixedGenesLod) SubtractLod(result, *facts.fixedGenesLod);
  const Analysis analysis = Analyse(result, mapOrNull, names, facts, choices);
  const ScaledPage page = ScalePage(size.width, size.height);
  const std::string title = run.title.empty() ? PlotTitle(mapOrNull, run.resultFile) : run.title;
  // The plot is drawn on page.page, and the scale is attached to the scene afterwards for the
  // renderer.
  Scene scene = DrawProfilePlot(result, mapOrNull, analysis, title, page.page);
  scene.scale = page.scale;
  // The picture is written before the tables and before anything is printed to `out`.
  toolkit::WriteFileWhole(run.picture, RenderScene(scene, format));
  if (!options.tsv.empty()) WriteResultTables(options.tsv, result, analysis);
  out << FormatSummary(result, mapOrNull, analysis);
  // The pool section appears only when runs were pooled.
  if (!pool.runs.empty()) out << "\n" << PoolText(pool);
  out << "\nPicture: " << run.picture << "\n";
  if (!options.tsv.empty()) out << "Tables: " << options.tsv << "/{profile,peaks,thresholds,permutations}.tsv\n";
}

}  // namespace lodscan::report_tool
