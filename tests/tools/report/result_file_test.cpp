// Reading result files: the kinds of line, their order, and fields written as asterisks.
#include "report/result_file.h"

#include <gtest/gtest.h>

#include "test_files.h"

namespace lodscan::report_tool {
namespace {

using test::HeaderLine;
using test::PositionLine;

TEST(ResultFile, ReadsGroupsPositionsMaximumAndPermutations) {
  test::Sandbox folder;
  const ResultFile r = ReadResultFile(folder.Write("small.res", test::ResultText(test::SmallResultLines())));
  ASSERT_EQ(r.groups.size(), 2u);
  EXPECT_EQ(r.groups[0].group, 1);
  EXPECT_EQ(r.groups[0].headerLine, 2);
  ASSERT_EQ(r.groups[0].points.size(), 3u);
  EXPECT_EQ(r.groups[0].points[1].position, 10.0);
  EXPECT_EQ(r.groups[0].points[1].marker, 2);
  EXPECT_EQ(r.groups[0].points[1].lod, 2.25);
  EXPECT_EQ(r.groups[0].points[1].line, 4);
  EXPECT_EQ(r.groups[1].group, 2);
  EXPECT_EQ(r.PositionCount(), 6u);
  EXPECT_TRUE(r.hasMaximum);
  EXPECT_EQ(r.maximumLod, 2.25);
  EXPECT_EQ(r.permutationMaxima, (std::vector<double>{1.5, 0.875}));
}

TEST(ResultFile, AsterisksInFieldsTheReportDoesNotUse) {
  // The point is built with its real LOD, 1.25. Only the two fields cut out below are starred, so
  // the LOD field stays readable.
  std::string wide = PositionLine(12.5, 3, 1.25);
  wide.replace(25, 10, "**********");  // -2 LN(LIK) of 10000 or more
  wide.replace(50, 8, "********");     // X(1) too wide
  // The header's finish is 115.8 cM, so its last field comes out as asterisks, as the assert below
  // shows.
  const std::vector<std::string> lines = {test::NullFitLine(), HeaderLine(1, 3.3, 115.8), PositionLine(3.3, 1, 0.5),
                                          wide, test::MaximumLine(1.25)};
  // These asserts prove the helpers really wrote asterisks. Without them the test could pass
  // without any starred field reaching the reader.
  ASSERT_EQ(lines[0].substr(0, 5), "*****") << "the null-fit line's first field";
  ASSERT_EQ(lines[1].substr(51), "*****") << "a finish beyond 99.99 cM";
  test::Sandbox folder;
  const ResultFile r = ReadResultFile(folder.Write("wide.res", test::ResultText(lines)));
  // Two positions, not three: the null-fit and header lines are not positions. The starred
  // position still counts, with its LOD read in full.
  ASSERT_EQ(r.PositionCount(), 2u);
  EXPECT_EQ(r.groups[0].points[1].lod, 1.25);
  // There are no permutation lines after the maximum, so the list stays empty rather than failing.
  EXPECT_TRUE(r.permutationMaxima.empty());
}

TEST(ResultFile, LineEndsAndARunThatEndedEarly) {
  // A header and a single position, with no maximum line after them.
  const std::vector<std::string> lines = {test::NullFitLine(), HeaderLine(2, 0, 10), PositionLine(0, 1, 0.5)};
  test::Sandbox folder;
  std::string lfOnly;
  for (const std::string& line : lines) lfOnly += line + "\n";
  // The last LF is cut off, so the final line ends at the end of the file with no line end.
  const ResultFile r = ReadResultFile(folder.Write("lf.res", lfOnly.substr(0, lfOnly.size() - 1)));
  EXPECT_EQ(r.PositionCount(), 1u);
  EXPECT_FALSE(r.hasMaximum) << "no MAX.LOD line: the scan was cut short between two lines";
}

TEST(ResultFile, TheBundledExample) {
  // 7 groups and 542 positions, with the third group holding 75 of them. The five permutation
  // maxima are compared exactly and in file order.
  const ResultFile r = ReadResultFile(test::ExampleResultFile());
  EXPECT_EQ(r.groups.size(), 7u);
  EXPECT_EQ(r.PositionCount(), 542u);
  EXPECT_EQ(r.groups[2].points.size(), 75u);
  EXPECT_EQ(r.maximumLod, 7.57294);
  EXPECT_EQ(r.permutationMaxima, (std::vector<double>{0.86339, 0.90517, 0.84611, 1.85297, 1.53670}));
}

}  // namespace
}  // namespace lodscan::report_tool
