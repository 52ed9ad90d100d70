// Test helpers: result-file lines in lodscan's own layouts, fixtures.
#pragma once

#include <string>
#include <vector>

#include "e2e/sandbox.h"

namespace lodscan::report_tool::test {

// The bundled example's data file, and its result file (5 permutations) kept as a fixture.
std::string ExampleDataFile();
std::string ExampleResultFile();

// A folder of the test's own under the system's temporary folder, removed with everything in it.
using lodscan::test::Sandbox;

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
