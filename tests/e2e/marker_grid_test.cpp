// --grid markers: every marker's place scanned beside the steps, in the scan and in every permutation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/fixtures.h"
#include "e2e/sandbox.h"

namespace lodscan::test {
namespace {

// Group 1: markers at 0, 7.3 and 12.503 cM (12.503 lies within 0.005 cM of the grid point
// 12.5); group 2: two markers at 5 cM.
DataLines MarkersOffTheGrid() {
  DataLines data;
  data.positions = "    0.00    7.30  12.503    5.00    5.00";
  return data;
}

struct ScanLine {
  double position;
  std::string result;  // the result file's line
};

// The position lines of the result file with their console positions, in order.
std::vector<ScanLine> ScanLines(const ProgramRun& run, const std::string& result) {
  std::vector<double> positions;
  for (const std::string& line : CrLfLines(run.out)) {
    if (line.rfind("POS,LOD", 0) == 0) positions.push_back(std::stod(line.substr(7, 25)));
  }
  std::vector<ScanLine> lines;
  for (const std::string& line : CrLfLines(result)) {
    if (line.size() == 178 && lines.size() < positions.size()) lines.push_back({positions[lines.size()], line});
  }
  return lines;
}

std::vector<std::string> MaximumLods(const std::string& result) {
  std::vector<std::string> lods;
  for (const std::string& line : CrLfLines(result)) {
    if (line.find("MAX.LOD=") != std::string::npos) lods.push_back(line);
  }
  return lods;
}

// The marker places join the steps; a grid point near a marker moves onto it; markers at
// one place give one position; marker and distance columns as for grid points.
TEST(MarkerGrid, MarkerPlacesJoinTheSteps) {
  Sandbox box;
  WriteDefaultInputs(box);
  box.Write("cross.dat", DataFile(MarkersOffTheGrid()));
  const ProgramRun run = box.Run("2.5\n0\n", {"--grid", "markers"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<ScanLine> lines = ScanLines(run, box.Read("cross.res"));
  const struct {
    double position;
    std::string columns;  // position, marker, distance
  } expected[] = {
      {0.0, "   .00  1   .0"},  {2.5, "  2.50  1  2.5"},  {5.0, "  5.00  1  5.0"},    {7.3, "  7.30  2   .0"},
      {7.5, "  7.50  2   .2"},  {10.0, " 10.00  2  2.7"}, {12.503, " 12.50  3   .0"}, {5.0, "  5.00  5   .0"},
  };
  ASSERT_EQ(lines.size(), std::size(expected));
  for (size_t k = 0; k < lines.size(); ++k) {
    EXPECT_EQ(lines[k].position, expected[k].position) << k;
    EXPECT_EQ(lines[k].result.substr(0, 14), expected[k].columns) << k;
  }
  const std::string record = box.Read("cross.run.tsv");
  EXPECT_NE(record.find("grid\t0\tmarkers\n"), std::string::npos) << record;
  EXPECT_NE(record.find("positions\t0\t8\n"), std::string::npos) << record;

  // Without the option, or with --grid default, the steps alone.
  const ProgramRun plain = box.Run("2.5\n0\n");
  const std::string plainResult = box.Read("cross.res");
  EXPECT_EQ(ScanLines(plain, plainResult).size(), 7u);
  const ProgramRun byDefault = box.Run("2.5\n0\n", {"--grid", "default"});
  EXPECT_EQ(byDefault.out, plain.out);
  EXPECT_EQ(box.Read("cross.res"), plainResult);
}

// Every permutation scans the marker grid too: on a grid that only adds positions, no
// permutation's maximum is lower and some are higher, with the same no-QTL refits; and
// threads and the ways of comparing likelihoods give the same bytes.
TEST(MarkerGrid, PermutationsScanTheSamePositions) {
  Sandbox box;
  WriteDefaultInputs(box);
  DataLines data;
  data.positions = "    0.00    7.30   12.40    0.00   20.00";
  box.Write("cross.dat", DataFile(data));
  const std::string answers = "2.5\n12\n";
  const ProgramRun steps = box.Run(answers, {}, {{"LODSCAN_THREADS", "1"}});
  ASSERT_EQ(steps.status, 0) << steps.err;
  const std::vector<std::string> stepMaxima = MaximumLods(box.Read("cross.res"));

  const ProgramRun markers = box.Run(answers, {"--grid", "markers"}, {{"LODSCAN_THREADS", "1"}});
  ASSERT_EQ(markers.status, 0) << markers.err;
  const std::string result = box.Read("cross.res");
  const std::vector<std::string> markerMaxima = MaximumLods(result);
  ASSERT_EQ(markerMaxima.size(), stepMaxima.size());
  int higher = 0;
  for (size_t p = 0; p < markerMaxima.size(); ++p) {
    const double onSteps = std::stod(stepMaxima[p].substr(stepMaxima[p].find('=') + 1));
    const double onMarkers = std::stod(markerMaxima[p].substr(markerMaxima[p].find('=') + 1));
    EXPECT_GE(onMarkers, onSteps) << markerMaxima[p];
    higher += onMarkers > onSteps;
  }
  EXPECT_GT(higher, 1) << "the added places hold some permutations' maxima";

  for (const std::vector<EnvSetting>& env : std::vector<std::vector<EnvSetting>>{
           {{"LODSCAN_THREADS", "3"}}, {{"LODSCAN_EXACT", "1"}}, {{"LODSCAN_CHECK_FAST", "1"}}}) {
    const ProgramRun again = box.Run(answers, {"--grid", "markers"}, env);
    EXPECT_EQ(again.status, 0) << env[0].name << again.err;
    EXPECT_EQ(again.out, markers.out) << env[0].name;
    EXPECT_EQ(box.Read("cross.res"), result) << env[0].name;
  }
}

// The position limit counts the marker places: a step whose grid points reach the limit
// exactly is refused when a marker adds a place. One group from 0 to 9999.998 cM at 0.01:
// 1,000,000 grid points; the markers at 0, 3333.333, 5000.007 and 7000.004 take over the
// grid points beside them, the one at 9999.998 lies beyond the last grid point.
TEST(MarkerGrid, PositionLimitCountsTheMarkers) {
  Sandbox box;
  WriteDefaultInputs(box);
  DataLines data;
  data.dims = "  20   2   5   1";
  data.labels = "  1  1  1  1  1";
  data.positions = "    0.003333.3335000.0077000.0049999.998";
  box.Write("cross.dat", DataFile(data));
  const ProgramRun run = box.Run("0.01\n", {"--grid", "markers"});
  const std::vector<std::string> console = CrLfLines(run.out);
  ASSERT_GE(console.size(), 2u) << run.out;
  EXPECT_EQ(console[1], " THE STEP GIVES 1000001 SCAN POSITIONS; AT MOST 1000000 ARE ALLOWED");
  EXPECT_FALSE(box.Exists("cross.res"));
}

}  // namespace
}  // namespace lodscan::test
