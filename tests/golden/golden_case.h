// A golden case folder: the input files, the console answers and the recorded outputs.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lodscan::test {

struct GoldenCase {
  std::vector<std::pair<std::string, std::string>> inputs;  // file name, content
  std::string answers;                                      // standard input
  std::string out;                                          // expected standard output
  std::string err;                                          // expected standard error
  int status = -1;                                          // expected exit status
  std::string resultName;              // the result file named on line 13 of lodscan.par
  std::optional<std::string> result;   // its expected content; none: no result file
  std::string recordName;              // the run record beside it: NAME.run.tsv
  std::optional<std::string> record;   // its expected content; none: no run record
  std::string effectsName;             // the effects table beside it: NAME.effects.tsv
  std::optional<std::string> effects;  // its expected content; none: no effects table
};

// Reads a case folder: answers.txt, stdout.txt, stderr.txt, status.txt and, when the run
// writes them, expected.res, expected.run.tsv and expected.effects.tsv; every other file is
// an input. Throws when a file is missing.
GoldenCase LoadCase(const std::filesystem::path& folder);

// The names of the files in a folder, sorted.
std::vector<std::string> FileNames(const std::filesystem::path& folder);

}  // namespace lodscan::test
