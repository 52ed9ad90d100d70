// The report command from its arguments to its exit status: read, summarise, draw.
#include "report/report_command.h"

#include <filesystem>
#include <optional>

#include "common/tool_main.h"
#include "common/whole_file.h"
#include "report/analysis.h"
#include "report/chromosome_choice.h"
#include "report/conditional_lod.h"
#include "report/folder_manifest.h"
#include "report/map_check.h"
#include "report/marker_names.h"
#include "report/plot_title.h"
#include "report/marker_map.h"
#include "report/profile_plot.h"
#include "report/report_inputs.h"
#include "report/report_options.h"
#include "report/result_file.h"
#include "report/result_tables.h"
#include "report/recorded_run.h"
#include "report/scene_render.h"
#include "report/summary.h"

namespace lodscan::report_tool {

namespace {

// The markers' names from the table beside the data file, when there is one.
std::vector<std::string> MarkerNames(const ReportInputs& in, const MarkerMap& map) {
  const std::filesystem::path table = MarkerTableBeside(in.dataFile);
  std::error_code error;
  if (!std::filesystem::exists(table, error)) return {};
  return ReadMarkerNames(table, map);
}

// The run's own files beside the result file: its record, the folder's manifest and the
// effects table, checked against the result file and the map.
struct RunFiles {
  RunRecord record;
  FolderManifest manifest;
  EffectsTable effects;
};

RunFiles ReadRunFiles(const ReportInputs& in, const ResultFile& result, const MarkerMap* map) {
  RunFiles files{ReadRunRecord(in.resultFile), ReadFolderManifest(in.resultFile), ReadEffectsTable(in.resultFile)};
  CheckRecordAgainstResult(files.record, result, map);
  if (files.manifest.Present() && map != nullptr) CheckManifestAgainstMap(files.manifest, *map);
  CheckEffectsAgainstResult(files.effects, result);
  return files;
}

void Report(const ReportOptions& options, std::ostream& out) {
  const ReportInputs in = ResolveInputs(options);
  const PageSize size = options.size.empty() ? PageSize{} : ParsePageSize(options.size);
  const ReportChoices choices = ParseReportChoices(options);
  const std::vector<std::string> chromosomes =
      options.chromosomes.empty() ? std::vector<std::string>{} : SplitChromosomeList(options.chromosomes);
  ResultFile result = ReadResultFile(in.resultFile);
  const PictureFormat format = PictureFormatOf(in.picture);
  std::optional<MarkerMap> map;
  std::vector<std::string> names;
  if (!in.dataFile.empty()) {
    map = ReadMarkerMap(in.dataFile);
    ResolveStarredMarkers(result, *map);
    CheckScanAgainstMap(result, *map);
    names = MarkerNames(in, *map);
  }
  const MarkerMap* mapOrNull = map ? &*map : nullptr;
  const RunFiles files = ReadRunFiles(in, result, mapOrNull);
  RunFacts facts{&files.record, &files.manifest, FixedGenesLod(result, files.record), {}, &files.effects};
  if (!chromosomes.empty()) facts.chosen = ChooseGroups(chromosomes, files.manifest, mapOrNull);
  if (facts.fixedGenesLod) SubtractLod(result, *facts.fixedGenesLod);
  const Analysis analysis = Analyse(result, mapOrNull, names, facts, choices);
  const ScaledPage page = ScalePage(size.width, size.height);
  Scene scene = DrawProfilePlot(result, mapOrNull, analysis, PlotTitle(mapOrNull, in.resultFile), page.page);
  scene.scale = page.scale;
  toolkit::WriteFileWhole(in.picture, RenderScene(scene, format));
  if (!options.tsv.empty()) WriteResultTables(options.tsv, result, analysis);
  out << FormatSummary(result, mapOrNull, analysis) << "\nPicture: " << in.picture << "\n";
  if (!options.tsv.empty()) out << "Tables: " << options.tsv << "/{profile,peaks,thresholds,permutations}.tsv\n";
}

}  // namespace

int RunReportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app;
  toolkit::SetUpToolApp(app, {ReportUsage(), REPORT_VERSION});
  ReportOptions options;
  AddReportOptions(app, options);
  return toolkit::RunTool(app, REPORT_PROGRAM, args, out, err, [&] {
    Report(options, out);
    return toolkit::STATUS_DONE;
  });
}

}  // namespace lodscan::report_tool
