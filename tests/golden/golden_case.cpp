// A golden case folder: the input files, the console answers and the recorded outputs.
#include "golden/golden_case.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lodscan::test {

namespace {

const char* const ANSWERS = "answers.txt";
const char* const OUT = "stdout.txt";
const char* const ERR = "stderr.txt";
const char* const STATUS = "status.txt";
const char* const RESULT = "expected.res";
const char* const RECORD = "expected.run.tsv";
const char* const EFFECTS = "expected.effects.tsv";

constexpr int RESULT_NAME_LINE = 13;

// Unlike Sandbox::Read, a file that cannot be opened throws, so a case folder missing a file fails
// loudly.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Line 13 of the control file without the blanks around it (the program trims names so).
std::string ResultName(const std::string& control) {
  std::istringstream lines(control);
  std::string line;
  for (int n = 1; n <= RESULT_NAME_LINE; ++n) {
    if (!std::getline(lines, line)) throw std::runtime_error("lodscan.par has no line 13");
  }
  const size_t first = line.find_first_not_of(" \r");
  if (first == std::string::npos) throw std::runtime_error("lodscan.par names no result file");
  // Trims spaces and CR at both ends: "  cross.res \r" gives "cross.res". A line of only blanks
  // throws above.
  return line.substr(first, line.find_last_not_of(" \r") - first + 1);
}

bool IsRecordedOutput(const std::string& name) {
  return name == ANSWERS || name == OUT || name == ERR || name == STATUS || name == RESULT || name == RECORD ||
         name == EFFECTS;
}

}  // namespace

std::vector<std::string> FileNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

GoldenCase LoadCase(const std::filesystem::path& folder) {
  GoldenCase c;
  for (const std::string& name : FileNames(folder)) {
    if (!IsRecordedOutput(name)) c.inputs.emplace_back(name, ReadFile(folder / name));
  }
  c.answers = ReadFile(folder / ANSWERS);
  c.out = ReadFile(folder / OUT);
  c.err = ReadFile(folder / ERR);
  // std::stoi skips leading blanks and stops at the newline, so "0\n" gives 0.
  c.status = std::stoi(ReadFile(folder / STATUS));
  c.resultName = ResultName(ReadFile(folder / "lodscan.par"));
  if (std::filesystem::exists(folder / RESULT)) c.result = ReadFile(folder / RESULT);
  // replace_extension swaps the last extension, or appends one when there is none: "cross.res"
  // gives "cross.run.tsv", "results" gives "results.run.tsv" and "a.b.res" gives "a.b.run.tsv".
  c.recordName = std::filesystem::path(c.resultName).replace_extension(".run.tsv").string();
  if (std::filesystem::exists(folder / RECORD)) c.record = ReadFile(folder / RECORD);
  c.effectsName = std::filesystem::path(c.resultName).replace_extension(".effects.tsv").string();
  if (std::filesystem::exists(folder / EFFECTS)) c.effects = ReadFile(folder / EFFECTS);
  return c;
}

}  // namespace lodscan::test
