// The --tsv tables read back as tab-separated tables with their header lines; marker names
// from markers.tsv; marker and group numbers written as asterisks.
#include "report/result_tables.h"

#include <gtest/gtest.h>

#include <sstream>

#include "common/tool_error.h"
#include "report/map_check.h"
#include "report/marker_names.h"
#include "report/report_command.h"
#include "test_files.h"

namespace lodscan::report_tool {
namespace {

using Table = std::vector<std::vector<std::string>>;

// Splits as read.delim and pandas do with their defaults: lines at LF, cells at tabs.
Table ReadTsv(const std::string& text) {
  // getline drops the LF but keeps any CR, which then stays in the last cell. An empty line gives
  // a row with no cells.
  Table rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    std::istringstream cellsIn(line);
    // getline with a tab delimiter yields no cell after a trailing tab, so "a\t" gives only "a".
    for (std::string cell; std::getline(cellsIn, cell, '\t');) cells.push_back(cell);
    // This puts back the empty last cell, so "a\t" reads as {"a", ""} and an empty cell shows up
    // in the checks below.
    if (!line.empty() && line.back() == '\t') cells.emplace_back();
    rows.push_back(cells);
  }
  return rows;
}

TEST(ResultTables, WrittenByTheCommandAndReadBack) {
  test::Sandbox folder;
  const std::string result = folder.Write("run.res", test::ResultText(test::SmallResultLines()));
  std::ostringstream out, err;
  // The only options are --tsv and a folder; the result file comes last and no data file is given.
  // err is printed so a failure shows why.
  ASSERT_EQ(RunReportCommand({"--tsv", folder.Path("tables"), result}, out, err), 0) << err.str();
  // Expected file, header and data-row count. Profile has 6 rows, one per position of
  // SmallResultLines; peaks has 2, one per group; thresholds has 3, one per alpha level;
  // permutations has 2, one per permutation line.
  const struct {
    const char* file;
    std::vector<std::string> header;
    size_t rows;
  } tables[] = {
      {"profile.tsv", {"group", "label", "position", "lod", "chromosome"}, 6},
      {"peaks.tsv",
       {"group", "label", "lod", "position", "marker", "marker_position", "nearest_marker", "interval_from",
        "interval_to", "p_value", "significant", "labelled", "chromosome", "interval", "p_over", "provisional",
        "conditional", "effect", "effect_se", "variance_explained", "effect_scale", "effect_unit"},
       2},
      {"thresholds.tsv", {"alpha", "lod", "permutations", "least_permutations", "over", "provisional"}, 3},
      {"permutations.tsv", {"permutation", "max_lod"}, 2},
  };
  for (const auto& t : tables) {
    const Table rows = ReadTsv(folder.Read("tables/" + std::string(t.file)));
    // One row more than the data rows, for the header line.
    ASSERT_EQ(rows.size(), t.rows + 1) << t.file;
    EXPECT_EQ(rows[0], t.header) << t.file;
    for (const auto& row : rows) {
      // Every row, the header included, is exactly as wide as the header, so no cell is lost or
      // added by a trailing tab.
      EXPECT_EQ(row.size(), t.header.size()) << t.file;
      for (const std::string& cell : row) {
        EXPECT_FALSE(cell.empty()) << t.file << ": a missing value is NA";
        // No cell may hold a quote character.
        EXPECT_EQ(cell.find('"'), std::string::npos) << t.file;
      }
    }
  }
  const Table peaks = ReadTsv(folder.Read("tables/peaks.tsv"));
  // By the header above, index 1 is label, 10 significant, 12 chromosome, 13 interval and 14
  // p_over.
  EXPECT_EQ(peaks[1][1], "NA") << "no map, no label";
  EXPECT_TRUE(peaks[1][10] == "TRUE" || peaks[1][10] == "FALSE");
  EXPECT_EQ(peaks[1][12], "NA") << "no analysis.tsv, no chromosome name";
  EXPECT_EQ(peaks[1][13], "1.5-LOD support interval");
  EXPECT_EQ(peaks[1][14], "genome");
  // Two permutations: too few for any level, each row telling how many it needs.
  EXPECT_EQ(ReadTsv(folder.Read("tables/thresholds.tsv")),
            (Table{{"alpha", "lod", "permutations", "least_permutations", "over", "provisional"},
                   {"0.10", "NA", "2", "10", "genome", "FALSE"},
                   {"0.05", "NA", "2", "20", "genome", "FALSE"},
                   {"0.01", "NA", "2", "100", "genome", "FALSE"}}));
}

TEST(MarkerNames, FromTheTableBesideTheDataFile) {
  // Five markers: 1–3 in group 1 at 0, 10 and 20 cM, and 4–5 in group 2 at 0 and 15 cM.
  const MarkerMap map = BuildMarkerMap("run.dat", {1, 1, 1, 2, 2}, {0, 10, 20, 0, 15});
  test::Sandbox folder;
  const std::string header = "name\tchromosome\tposition\tgroup\tindex\n";
  // The table names only markers 1, 3 and 5. The first data row ends in CRLF, so a CR before the
  // LF must be accepted.
  folder.Write("markers.tsv", header + "D1M1\t1\t0\t1\t1\r\nD1M3\t1\t20\t1\t3\nD2M2\t2\t15\t2\t5\n");
  const std::vector<std::string> names = ReadMarkerNames(folder.Path("markers.tsv"), map);
  // Markers 2 and 4 have no row, so their names come back empty, one entry per marker of the map.
  EXPECT_EQ(names, (std::vector<std::string>{"D1M1", "", "D1M3", "", "D2M2"}));
  // The table is looked for in the data file's own folder, under the fixed name markers.tsv.
  EXPECT_EQ(MarkerTableBeside("dir/run.dat"), std::filesystem::path("dir/markers.tsv"));

  const struct {
    std::string text;
    std::string message;
  } bad[] = {
      {"name,chromosome\n", ", line 1: the first line is not the header"},
      {header + "a\t1\t0\t1\n", ", line 2: 4 columns where the header has 5"},
      {header + "a\t1\t0\t1\t6\n", ", line 2: the index '6' is no marker of run.dat"},
      {header + "a\t1\t0\t2\t1\n", ", line 2: marker 1 is not in group '2' of run.dat"},
  };
  // Each bad file is written over the same path. The message must start with that path followed by
  // the expected text; rfind at 0 is a prefix test.
  for (const auto& b : bad) {
    folder.Write("bad.tsv", b.text);
    try {
      ReadMarkerNames(folder.Path("bad.tsv"), map);
      ADD_FAILURE() << b.message;
    } catch (const toolkit::ToolError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(folder.Path("bad.tsv") + b.message, 0), 0u) << e.what();
    }
  }
}

// A cross beyond 999 markers or groups: lodscan writes their numbers as asterisks.
TEST(StarredNumbers, GroupFromTheHeadersOrderMarkerFromTheMap) {
  // Group 998 is shown in full. The next header is written for 999 and then has its three digits
  // starred.
  std::string header = test::HeaderLine(998, 0, 20);
  std::string starredHeader = test::HeaderLine(999, 0, 20);
  const size_t groupAt = starredHeader.find("999");
  ASSERT_NE(groupAt, std::string::npos);
  starredHeader.replace(groupAt, 3, "***");
  // A point of the starred group whose marker field is starred the same way.
  std::string position = test::PositionLine(12.0, 999, 1.5);
  const size_t markerAt = position.find("999");
  ASSERT_NE(markerAt, std::string::npos);
  position.replace(markerAt, 3, "***");
  test::Sandbox folder;
  const std::string file = folder.Write(
      "run.res", test::ResultText({test::NullFitLine(), header, test::PositionLine(0, 1, 0.5), starredHeader,
                                   test::PositionLine(0, 1, 0.5), position, test::MaximumLine(1.5)}));
  ResultFile result = ReadResultFile(file);
  ASSERT_EQ(result.groups.size(), 2u);
  // A starred group follows 998, and 999 would still fit in three columns, so the reader must give
  // 1000.
  EXPECT_EQ(result.groups[1].group, 1000) << "the group after 998 that three columns cannot show";
  // The point at index 1 is the starred one: index 0 is the PositionLine(0, 1, 0.5) before it.
  EXPECT_TRUE(result.groups[1].points[1].markerStars);

  // With a map, the marker at or before the position.
  std::vector<int> labels(1003, 1);
  // All positions start at 0 cM, so markers 1–999 each sit at 0 in a group of their own.
  std::vector<double> positions(1003, 0.0);
  for (size_t k = 0; k < labels.size(); ++k) labels[k] = static_cast<int>(k) + 1;  // one group per marker...
  for (size_t k = 999; k < 1003; ++k) {                                            // ...but group 1000 has four
    labels[k] = 1000;
    // Indexes 999–1002 are markers 1000–1003, at 0, 5, 10 and 15 cM.
    positions[k] = 5.0 * static_cast<double>(k - 999);
  }
  const MarkerMap map = BuildMarkerMap("run.dat", labels, positions);
  // 999 one-marker groups plus group 1000 make 1000 groups.
  ASSERT_EQ(map.groups.size(), 1000u);
  ResolveStarredMarkers(result, map);
  // The starred point is at 12 cM in group 1000. The last marker at or before it is the one at 10
  // cM, index 1001, which is marker 1002.
  EXPECT_EQ(result.groups[1].points[1].marker, 1002) << "12 cM: the marker at 10 cM";
}

}  // namespace
}  // namespace lodscan::report_tool
