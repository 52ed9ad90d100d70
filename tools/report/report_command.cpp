// The report command from its arguments to its exit status: read, summarise, draw.
#include "report_command.h"

#include <exception>
#include <new>
#include <optional>

#include "analysis.h"
#include "atomic_file.h"
#include "command_line.h"
#include "map_check.h"
#include "marker_map.h"
#include "profile_plot.h"
#include "report_inputs.h"
#include "result_file.h"
#include "summary.h"

namespace lodscan::report_tool {

namespace {

constexpr char PROGRAM[] = "lodscan-report: ";

void Report(const ReportInputs& in, std::ostream& out) {
  const ResultFile result = ReadResultFile(in.resultFile);
  std::optional<MarkerMap> map;
  if (!in.dataFile.empty()) {
    map = ReadMarkerMap(in.dataFile);
    CheckScanAgainstMap(result, *map);
  }
  const MarkerMap* mapOrNull = map ? &*map : nullptr;
  const Analysis analysis = Analyse(result, mapOrNull);
  WriteFileAtomically(in.picture, DrawProfilePlot(result, mapOrNull, analysis));
  out << FormatSummary(result, mapOrNull, analysis) << "\nPicture: " << in.picture << "\n";
}

}  // namespace

int RunReportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    const CommandLine cl = ParseCommandLine(args);
    if (cl.action == CommandLine::Action::Help) {
      out << UsageText();
    } else if (cl.action == CommandLine::Action::Version) {
      out << VersionText();
    } else {
      Report(ResolveInputs(cl), out);
    }
    return 0;
  } catch (const UsageError& e) {
    err << PROGRAM << e.what() << "\nTry 'lodscan-report --help'.\n";
    return 2;
  } catch (const ReportError& e) {
    err << PROGRAM << e.what() << "\n";
    return 1;
  } catch (const std::bad_alloc&) {
    err << PROGRAM << "out of memory\n";
    return 1;
  } catch (const std::exception& e) {
    err << PROGRAM << "internal error: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace lodscan::report_tool
