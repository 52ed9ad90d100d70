// The files of one report: from the command line, or from lodscan.par in the current folder.
#include "report_inputs.h"

#include <filesystem>

#include "lodscan_adapter.h"
#include "report_error.h"

namespace lodscan::report_tool {

namespace {

ReportInputs FromControlFile() {
  std::error_code error;
  if (!std::filesystem::exists(CONTROL_FILE, error)) {
    throw ReportError(std::string("no ") + CONTROL_FILE +
                      " in this folder: run lodscan-report in the analysis folder, or name the files: "
                      "lodscan-report RESULTFILE [DATAFILE]");
  }
  const ControlNames names = ReadControlNames(CONTROL_FILE);
  if (names.resultFile.empty()) {
    throw ReportError(AtLine(CONTROL_FILE, CONTROL_RESULT_LINE,
                             "the result file's name is blank (lodscan takes it from its command line): "
                             "name the files: lodscan-report RESULTFILE [DATAFILE]"));
  }
  return ReportInputs{names.resultFile, names.dataFile, ""};
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return a == b || std::filesystem::equivalent(a, b, error);
}

void RefuseOverwritingInputs(const ReportInputs& in, bool fromControlFile) {
  std::vector<std::string> inputs = {in.resultFile};
  if (!in.dataFile.empty()) inputs.push_back(in.dataFile);
  if (fromControlFile) inputs.push_back(CONTROL_FILE);
  for (const std::string& input : inputs) {
    if (SameFile(in.picture, input))
      throw UsageError("the picture " + in.picture + " would replace the input " + input);
  }
}

}  // namespace

std::string DefaultPictureName(const std::string& resultFile) {
  return std::filesystem::path(resultFile).replace_extension(".svg").string();
}

ReportInputs ResolveInputs(const CommandLine& cl) {
  const bool fromControlFile = cl.resultFile.empty();
  ReportInputs in = fromControlFile ? FromControlFile() : ReportInputs{cl.resultFile, cl.dataFile, ""};
  in.picture = cl.picture.empty() ? DefaultPictureName(in.resultFile) : cl.picture;
  RefuseOverwritingInputs(in, fromControlFile);
  return in;
}

}  // namespace lodscan::report_tool
