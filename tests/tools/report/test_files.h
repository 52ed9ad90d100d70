// Test helpers: a temporary folder, result-file lines in lodscan's own layouts, fixtures.
#pragma once

#include <string>
#include <vector>

namespace lodscan::report_tool::test {

// The bundled example's data file, and its result file (5 permutations) kept as a fixture.
std::string ExampleDataFile();
std::string ExampleResultFile();

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Write(const std::string& name, const std::string& content) const;  // gives the path
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  std::vector<std::string> Names() const;  // of the files in the folder

 private:
  std::string dir_;
};

// Lines as lodscan writes them, built by its own formatted-line writer.
std::string NullFitLine();
std::string HeaderLine(int group, double start, double finish);
std::string PositionLine(double position, int marker, double lod);
std::string MaximumLine(double lod);
std::string PermutationLine(int number, double lod);

// The lines, each ended by CR LF as in a result file.
std::string ResultText(const std::vector<std::string>& lines);

// A small valid result file: two groups of three positions, MAX.LOD, two permutations.
std::vector<std::string> SmallResultLines();

}  // namespace lodscan::report_tool::test
