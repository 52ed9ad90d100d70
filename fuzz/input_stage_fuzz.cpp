// Fuzz target: the whole input stage of a run, from lodscan.par to the permutation prompt,
// with every file served from memory.
//
// Input: five sections separated by lines holding only "--8<--": the control file, the
// data file, the parameter file, the console answers and the command-line arguments (one a
// line). The files the run opens for reading get the first three sections in the order
// they are opened (the control file, the data file, the parameter file); the result file
// and the console output are thrown away. The run goes through the program's own steps up
// to the answer to the permutation prompt; the fits are left out when the scan would be
// too long for fuzzing.
//
// The input stage is the program's own (ReadRunInputs); the fits after it follow the run's
// steps up to the permutation prompt, with every fast likelihood checked against its bound.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <memory>

#include "input/input_session.h"
#include "memory_file.h"
#include "report/console.h"
#include "report/report_lines.h"
#include "run/console_answers.h"
#include "run/fit_source.h"
#include "run/genome_scan.h"
#include "run/scan_plan.h"
#include "report/run_end.h"
#include "run/run_options.h"
#include "run/run_sequence.h"
#include "run/scan_position_count.h"

namespace lodscan {
namespace {

constexpr char SECTION_MARK[] = "--8<--";
constexpr size_t SECTIONS = 5;
constexpr size_t MAX_ARGUMENTS = 8;
// Fits are made only while positions x individuals stays below this.
constexpr int64_t FIT_BUDGET = 4000;

// Reading: the next file section in order, or an empty file when none is left.
// Writing (the result file): nowhere.
FileOpener ServeFromMemory(const std::vector<std::string>& sections) {
  return [&sections, served = size_t{0}](const char* /*name*/, const char* mode) mutable {
    if (mode[0] == 'w') return fuzz::OpenDiscardFile();
    const size_t section = served++;
    return fuzz::OpenMemoryFile(section < 3 ? sections[section] : std::string());
  };
}

std::FILE* ConsoleSink() {
  static std::FILE* sink = std::fopen("/dev/null", "wb");
  return sink;
}

// The run up to the permutation prompt and its answer.
void InputStage(InputSession& session, RunInputs& in) {
  Output& out = session.out;
  ReadRunInputs(session, RunOptions{}, in);
  const int64_t individuals = in.NIND > 0 ? in.NIND : 1;
  if (ScanPositionCount(in, in.SCANSTEP) * individuals > FIT_BUDGET) return;
  const std::unique_ptr<FitSource> fits = SerialFits(in, LikelihoodMode::Checked);
  const auto y = RealTrait(in);
  CarriedFit carried = StartOfRun(in);
  const FitOutcome null = fits->NullFit(*y, carried, in.NFREE_FILE);
  ReportFitStop(out, null.stop);
  carried = null.carried;
  WriteNullFitConsoleLine(out, null.LH);
  WriteNullFitResultLine(out, null.LH, carried.point.X);
  const ScanPlan plan = MakeScanPlan(in);
  const double LHMAX = GenomeScan(out, in, plan, *y, null.LH, carried, *fits);
  WriteMaximumLine(out, LHMAX, null.LH);
  if (in.NFIX == 0) AskPermutations(session, std::nullopt);
}

}  // namespace
}  // namespace lodscan

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lodscan;
  const std::vector<std::string> sections =
      fuzz::SplitSections(std::string_view(reinterpret_cast<const char*>(data), size), SECTION_MARK, SECTIONS);

  std::vector<std::string> arguments;
  std::string_view rest = sections[4];
  while (!rest.empty() && arguments.size() < MAX_ARGUMENTS) {
    const size_t end = rest.find('\n');
    arguments.emplace_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }

  {
    const auto in = std::make_unique<RunInputs>();
    Output out(ConsoleSink(), false);
    InputSession session(out);
    session.keyboard.in = fuzz::OpenMemoryFile(sections[3]);
    session.arguments.names = arguments;
    session.open = ServeFromMemory(sections);
    try {
      InputStage(session, *in);
    } catch (const RunEnd&) {
    }
    try {
      out.CloseResult();
    } catch (const RunEnd&) {
    }
  }
  fuzz::CloseLeftMemoryFiles();
  return 0;
}
