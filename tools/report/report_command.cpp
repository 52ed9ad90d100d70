// The report command from its arguments to its exit status: read, summarise, draw.
#include "report/report_command.h"

#include <optional>

#include "common/tool_main.h"
#include "common/whole_file.h"
#include "report/analysis.h"
#include "report/map_check.h"
#include "report/marker_map.h"
#include "report/profile_plot.h"
#include "report/report_inputs.h"
#include "report/report_options.h"
#include "report/result_file.h"
#include "report/summary.h"

namespace lodscan::report_tool {

namespace {

void Report(const ReportInputs& in, std::ostream& out) {
  const ResultFile result = ReadResultFile(in.resultFile);
  std::optional<MarkerMap> map;
  if (!in.dataFile.empty()) {
    map = ReadMarkerMap(in.dataFile);
    CheckScanAgainstMap(result, *map);
  }
  const MarkerMap* mapOrNull = map ? &*map : nullptr;
  const Analysis analysis = Analyse(result, mapOrNull);
  toolkit::WriteFileWhole(in.picture, DrawProfilePlot(result, mapOrNull, analysis));
  out << FormatSummary(result, mapOrNull, analysis) << "\nPicture: " << in.picture << "\n";
}

}  // namespace

int RunReportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app;
  toolkit::SetUpToolApp(app, {ReportUsage(), REPORT_VERSION});
  ReportOptions options;
  AddReportOptions(app, options);
  return toolkit::RunTool(app, REPORT_PROGRAM, args, out, err, [&] {
    Report(ResolveInputs(options), out);
    return toolkit::STATUS_DONE;
  });
}

}  // namespace lodscan::report_tool
