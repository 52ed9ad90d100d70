// The files of one report: from the command line, or from lodscan.par in the current folder.
#include "report/report_inputs.h"

#include <filesystem>

#include "report/lodscan_adapter.h"
#include "common/tool_error.h"

namespace lodscan::report_tool {

using toolkit::ToolError;
using toolkit::Place;

namespace {

constexpr size_t MAX_FILES = 2;  // the result file and the data file

ReportInputs FromControlFile() {
  std::error_code error;
  // exists with an error_code does not throw, so a folder that cannot be examined gives the same
  // "no lodscan.par" message.
  if (!std::filesystem::exists(CONTROL_FILE, error)) {
    throw ToolError(std::string("no ") + CONTROL_FILE +
                      " in this folder: run lodscan-report in the analysis folder, or name the files: "
                      "lodscan-report RESULTFILE [DATAFILE]");
  }
  const ControlNames names = ReadControlNames(CONTROL_FILE);
  // A blank result name is reported at the control file's CONTROL_RESULT_LINE, where the name
  // would be.
  if (names.resultFile.empty()) {
    throw ToolError(Place{CONTROL_FILE, CONTROL_RESULT_LINE}, "the result file's name is blank (lodscan takes it from its command line): "
                             "name the files: lodscan-report RESULTFILE [DATAFILE]");
  }
  // The picture is left empty here; ResolveInputs fills it for both sources.
  return ReportInputs{names.resultFile, names.dataFile, ""};
}

// The name at `index`, or an empty name.
std::string NameAt(const std::vector<std::string>& names, size_t index) {
  return index < names.size() ? names[index] : std::string();
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  // Names equal as text match even when the file does not exist yet. Otherwise equivalent compares
  // the files themselves, so "./x.res" matches "x.res"; its error_code form yields false when
  // either path does not exist.
  return a == b || std::filesystem::equivalent(a, b, error);
}

void RefuseOverwritingInputs(const ReportInputs& in, bool fromControlFile) {
  std::vector<std::string> inputs = {in.resultFile};
  if (!in.dataFile.empty()) inputs.push_back(in.dataFile);
  // lodscan.par counts as an input only when it was read, so a picture named lodscan.par is
  // refused only then.
  if (fromControlFile) inputs.push_back(CONTROL_FILE);
  for (const std::string& input : inputs) {
    if (SameFile(in.picture, input))
      throw toolkit::UsageError("the picture " + in.picture + " would replace the input " + input);
  }
}

}  // namespace

std::string DefaultPictureName(const std::string& resultFile) {
  return std::filesystem::path(resultFile).replace_extension(".svg").string();
}

ReportInputs ResolveInputs(const ReportOptions& options) {
  // At each index the empty-name test runs before the count test, so ["a.res", "a.dat", ""] is
  // reported as an empty name rather than as too many names.
  for (size_t k = 0; k < options.files.size(); ++k) {
    if (options.files[k].empty()) throw toolkit::UsageError("an empty file name");
    if (k == MAX_FILES) throw toolkit::UsageError("too many file names: '" + options.files[k] + "'");
  }
  const bool fromControlFile = options.files.empty();
  // Without file names everything comes from lodscan.par. With names, lodscan.par is not read at
  // all, and a single name leaves the data file empty.
  ReportInputs in = fromControlFile ? FromControlFile() : ReportInputs{options.files[0], NameAt(options.files, 1), ""};
  in.picture = options.picture.empty() ? DefaultPictureName(in.resultFile) : options.picture;
  RefuseOverwritingInputs(in, fromControlFile);
  return in;
}

}  // namespace lodscan::report_tool
