// Recombinant inbred lines, doubled haploids and a backcross from CSV through lodscan-import, lodscan and the report,
// against R/qtl's Haley-Knott LODs and effects (data/inbred_lines/rqtl_lines.R made the crosses and the values).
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

const std::string DATA = std::string(LODSCAN_SOURCE_DIR) + "/tests/tools/import/data/inbred_lines/";

std::string ReadData(const std::string& name) {
  std::ifstream in(DATA + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// R/qtl's values at one position: scanone's LOD, fitqtl's estimate of the QTL coefficient,
// its standard error, and the percentage of variance explained.
struct PeerValues {
  double lod, estimate, se, variance;
};
using Place = std::pair<std::string, std::string>;  // chromosome, position with two decimals

std::map<Place, PeerValues> PeerValuesOf(const std::string& cross) {
  std::map<Place, PeerValues> values;
  const std::vector<std::string> lines = LfLines(ReadData("rqtl_lines.tsv"));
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

// Every position line of the result file: its group's chromosome (the groups' labels are the
// chromosomes' names here), its position and its LOD.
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

// lodscan in the folder with the options (console and standard error to a file).
int RunLodscan(const Sandbox& box, const std::string& folder, const std::string& options) {
  const std::string command = "cd '" + box.dir() + "/" + folder + "' && '" + LODSCAN_EXE + "' " + options +
                              " < /dev/null > ../.console 2>&1";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// lodscan-report in the folder (it reads lodscan.par there), its output to a file; the font
// libraries' process-long caches are told to the sanitizers of sanitizer builds.
int RunReport(const Sandbox& box, const std::string& folder, const std::string& options) {
  const std::string supp = std::string(LODSCAN_SOURCE_DIR) + "/tests/tools/report/";
  const std::string command = "cd '" + box.dir() + "/" + folder + "' && LSAN_OPTIONS=suppressions=" + supp +
                              "lsan.supp TSAN_OPTIONS='halt_on_error=1 suppressions=" + supp + "tsan.supp' '" +
                              LODSCAN_REPORT_EXE + "' " + options + " > ../.report 2>&1";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Each population's LODs lie within 0.002 of R/qtl's at every position both scan (the
// markers and every 2 cM), and the effect, its standard error and the share of variance at
// each group's peak within 0.5% of fitqtl's. R/qtl codes a backcross's QTL column as
// (P(AB) - P(AA)) / 2 and that of inbred lines and doubled haploids as P(BB) - P(AA):
// its estimate is AB - AA, or half of BB - AA, and lodscan's effect (genotype 1, the CSV's
// A, less the other) is minus it, or minus twice it.
TEST(InbredLines, AgreeWithRqtlsHaleyKnottScanAndEffects) {
  const struct {
    const char* cross;
    double factor;  // lodscan's effect = -factor x R/qtl's estimate
  } populations[] = {{"riself", 2.0}, {"risib", 2.0}, {"dh", 2.0}, {"bc", 1.0}};
  for (const auto& p : populations) {
    const std::string cross = p.cross;
    Sandbox box;
    box.Write(cross + ".csv", ReadData(cross + ".csv"));
    const Imported imported = RunImportIn(box, {"@/" + cross + ".csv", "--cross", cross});
    ASSERT_EQ(imported.status, 0) << cross << imported.err;
    ASSERT_EQ(RunLodscan(box, cross, "--step 2 --grid markers --permutations 0"), 0) << cross << box.Read(".console");

    const std::map<Place, PeerValues> peer = PeerValuesOf(cross);
    const std::map<Place, double> lods = ScannedLods(box.Read(cross + "/" + cross + ".res"));
    ASSERT_EQ(lods.size(), peer.size()) << cross << ": the same positions";
    double worst = 0.0;
    for (const auto& [place, lod] : lods) {
      const auto at = peer.find(place);
      ASSERT_NE(at, peer.end()) << cross << " has no R/qtl value at " << place.first << "@" << place.second;
      worst = std::max(worst, std::fabs(lod - at->second.lod));
    }
    EXPECT_LE(worst, 0.002) << cross;

    const std::vector<std::string> rows = LfLines(box.Read(cross + "/" + cross + ".effects.tsv"));
    ASSERT_EQ(rows.size(), 3u) << cross;
    for (size_t k = 1; k < rows.size(); ++k) {
      const std::vector<std::string> c = toolkit::TabCells(rows[k]);
      ASSERT_EQ(c.size(), 10u) << rows[k];
      const auto at = peer.find({c[1], TwoDecimals(std::stod(c[2]))});
      ASSERT_NE(at, peer.end()) << cross << ": " << rows[k];
      const PeerValues& r = at->second;
      const double effect = -p.factor * r.estimate;
      EXPECT_NEAR(std::stod(c[4]), effect, 0.005 * std::fabs(effect)) << cross << rows[k];
      EXPECT_NEAR(std::stod(c[5]), p.factor * r.se, 0.005 * p.factor * r.se) << cross << rows[k];
      EXPECT_NEAR(std::stod(c[6]), r.variance, 0.005 * r.variance + 0.01) << cross << rows[k];
      EXPECT_EQ(c[8], "measured") << cross;
    }
    if (cross != "riself") continue;
    // From the folder to the summary and the figure: the population named, the effects shown.
    ASSERT_EQ(RunReport(box, cross, "--tsv ../tables -o ../figure.png"), 0) << box.Read(".report");
    std::string summary = box.Read(".report");
    std::replace(summary.begin(), summary.end(), '\n', ' ');
    EXPECT_NE(summary.find("recombinant inbred lines by selfing (riself)"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Effects at the peaks (riself.effects.tsv)"), std::string::npos) << summary;
    EXPECT_GT(box.Read("figure.png").size(), 1000u);
    EXPECT_NE(box.Read("tables/peaks.tsv").find("\tmeasured\tNA\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace lodscan::import::test
