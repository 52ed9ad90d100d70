// Backcrosses with sex and age as covariates from CSV through lodscan-import and lodscan, against R/qtl's
// Haley-Knott scan with additive covariates (data/covariates/rqtl_covariates.R made the crosses and the values).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/tab_cells.h"
#include "tools/import/import_test_support.h"

namespace lodscan::import::test {
namespace {

const std::string DATA = std::string(LODSCAN_SOURCE_DIR) + "/tests/tools/import/data/covariates/";

std::string ReadData(const std::string& name) {
  std::ifstream in(DATA + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// R/qtl's values at one position: scanone's LOD with the covariates and without them, and
// fitqtl's estimate of the QTL coefficient with the covariates and its standard error.
struct PeerValues {
  double lod, plain, estimate, se;
};
using Place = std::pair<std::string, std::string>;  // chromosome, position with two decimals

std::map<Place, PeerValues> PeerValuesOf(const std::string& cross) {
  std::map<Place, PeerValues> values;
  const std::vector<std::string> lines = LfLines(ReadData("rqtl_covariates.tsv"));
  for (size_t k = 1; k < lines.size(); ++k) {
    const std::vector<std::string> c = toolkit::TabCells(lines[k]);
    if (c.size() == 7 && c[0] == cross)
      values[{c[1], c[2]}] = {std::stod(c[3]), std::stod(c[4]), std::stod(c[5]), std::stod(c[6])};
  }
  return values;
}

std::string TwoDecimals(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", x);
  return text;
}

// Every position line of the result file by its group's chromosome (the labels are the
// chromosomes' names here) and position.
std::map<Place, double> ScannedLods(const std::string& result) {
  std::map<Place, double> lods;
  std::string chromosome;
  std::istringstream lines(result);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (const size_t at = line.find("scan: group"); at != std::string::npos) {
      chromosome = std::to_string(std::stoi(line.substr(at + 11)));
    } else if (line.size() == 178) {
      lods[{chromosome, TwoDecimals(std::stod(line.substr(0, 6)))}] = std::stod(line.substr(40, 10));
    }
  }
  return lods;
}

int RunLodscan(const Sandbox& box, const std::string& folder, const std::string& options) {
  const std::string command = "cd '" + box.dir() + "/" + folder + "' && '" + LODSCAN_EXE + "' " + options +
                              " < /dev/null > ../.console 2>&1";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The LODs lie within the search's usual distance of R/qtl's (median at most 1e-4, none above
// it by more than 2e-4) at every position both scan, where leaving the covariates out moves
// R/qtl's LOD by more than 1 somewhere; the effect at each group's peak, adjusted for the
// covariates, and its standard error within 0.5% of fitqtl's (R/qtl codes a backcross's QTL
// column as (P(AB) - P(AA)) / 2, so its estimate is AB - AA: lodscan's effect, genotype 1
// less the other, is minus it).
TEST(CovariateScan, AgreesWithRqtlsHaleyKnottScanWithAdditiveCovariates) {
  const struct {
    const char* cross;
    const char* covariates;
  } crosses[] = {{"sex", "sex"}, {"sexage", "sex,age"}};
  for (const auto& x : crosses) {
    const std::string cross = x.cross;
    SCOPED_TRACE(cross);
    Sandbox box;
    box.Write(cross + ".csv", ReadData(cross + ".csv"));
    const Imported imported =
        RunImportIn(box, {"@/" + cross + ".csv", "--covariate", x.covariates, "--transform", "none"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    ASSERT_EQ(RunLodscan(box, cross, "--step 2 --grid markers --permutations 0"), 0) << box.Read(".console");

    const std::map<Place, PeerValues> peer = PeerValuesOf(cross);
    const std::map<Place, double> lods = ScannedLods(box.Read(cross + "/" + cross + ".res"));
    ASSERT_EQ(lods.size(), peer.size()) << "the same positions";
    std::vector<double> distance;
    double above = 0.0, moved = 0.0;
    for (const auto& [place, lod] : lods) {
      const auto at = peer.find(place);
      ASSERT_NE(at, peer.end()) << "no R/qtl value at " << place.first << "@" << place.second;
      distance.push_back(std::fabs(lod - at->second.lod));
      above = std::max(above, lod - at->second.lod);
      moved = std::max(moved, std::fabs(at->second.plain - at->second.lod));
    }
    std::nth_element(distance.begin(), distance.begin() + distance.size() / 2, distance.end());
    EXPECT_LE(distance[distance.size() / 2], 1e-4);
    EXPECT_LE(above, 2e-4);
    EXPECT_GT(moved, 1.0) << "the covariates matter in this cross";

    const std::vector<std::string> rows = LfLines(box.Read(cross + "/" + cross + ".effects.tsv"));
    ASSERT_EQ(rows.size(), 3u);
    for (size_t k = 1; k < rows.size(); ++k) {
      const std::vector<std::string> c = toolkit::TabCells(rows[k]);
      ASSERT_EQ(c.size(), 10u) << rows[k];
      const auto at = peer.find({c[1], TwoDecimals(std::stod(c[2]))});
      ASSERT_NE(at, peer.end()) << rows[k];
      const PeerValues& r = at->second;
      EXPECT_NEAR(std::stod(c[4]), -r.estimate, 0.005 * std::fabs(r.estimate)) << rows[k];
      EXPECT_NEAR(std::stod(c[5]), r.se, 0.005 * r.se) << rows[k];
    }
  }
}

}  // namespace
}  // namespace lodscan::import::test
