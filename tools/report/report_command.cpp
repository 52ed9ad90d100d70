// The report command from its arguments to its exit status: read, summarise, draw.
#include "report/report_command.h"

#include "common/tool_error.h"
#include "common/tool_main.h"
#include "report/recorded_run.h"
#include "report/report_inputs.h"
#include "report/report_options.h"
#include "report/study_report.h"
#include "report/trait_report.h"

namespace lodscan::report_tool {

namespace {

void Report(const ReportOptions& options, std::ostream& out) {
  const ReportInputs in = ResolveInputs(options);
  RunRecord record = ReadRunRecord(in.resultFile);
  // IsStudy decides from the result file's name and its record whether this is a run of many
  // traits. The options each kind refuses are checked before any report is made.
  if (IsStudy(in.resultFile, record)) {
    if (!options.pool.empty()) throw toolkit::UsageError("--pool is for the result file of one trait: " + in.resultFile +
                                                         " is a run of many traits");
    return ReportStudy(options, in, record, out);
  }
  // --trait and --trait-positions belong to a study; given with a one-trait result file, each is a
  // UsageError naming the option.
  for (const auto& [given, option] : {std::pair{&options.trait, "--trait"}, {&options.traitPositions, "--trait-positions"}})
    if (!given->empty())
      throw toolkit::UsageError(std::string(option) + " is for a run of many traits (lodscan --traits): " +
                                in.resultFile + " is the result file of one trait");
  // The record is moved into the TraitRun because it is not used again here.
  ReportTrait(options, TraitRun{in.resultFile, in.dataFile, in.picture, std::move(record), "", nullptr, ""}, out);
}

}  // namespace

int RunReportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app;
  toolkit::SetUpToolApp(app, {ReportUsage(), REPORT_VERSION});
  ReportOptions options;
  AddReportOptions(app, options);
  // The lambda reads options, which AddReportOptions bound to app. It returns STATUS_DONE only
  // when Report returns without throwing.
  return toolkit::RunTool(app, REPORT_PROGRAM, args, out, err, [&] {
    Report(options, out);
    return toolkit::STATUS_DONE;
  });
}

}  // namespace lodscan::report_tool
