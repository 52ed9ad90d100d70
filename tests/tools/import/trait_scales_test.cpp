// Generated backcrosses with the trait at many scales: imported as measured, lodscan's LODs are those of a least-squares fit on the raw trait.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "import/import_command.h"
#include "tools/import/import_test_support.h"

namespace lodscan::import::test {
namespace {

using lodscan::test::CrLfLines;

constexpr int INDIVIDUALS = 300;
constexpr double MARKER_SPACING = 10.0;  // cM
constexpr int MARKERS = 11;              // one chromosome of 100 cM
constexpr double QTL_POSITION = 45.0;
// A 5 cM step over the 100 cM chromosome gives 21 scan positions.
constexpr double STEP = 5.0;

struct GeneratedCross {
  std::vector<std::vector<int>> codes;  // 1 or 3, per individual and marker
  std::vector<double> trait;            // as written in the CSV
};

// Haldane recombination along the chromosome; the trait is the QTL genotype (effect 1)
// plus standard normal noise, then rescaled to mean + sd x its standardised value.
GeneratedCross Generate(unsigned seed, double mean, double sd) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::normal_distribution<double> noise(0.0, 1.0);
  // Haldane's map function, r = 0.5(1 - exp(-2d/100)); for d = 10 cM, r is about 0.0906.
  const auto recombines = [&](double cM) { return uniform(random) < 0.5 * (1.0 - std::exp(-2.0 * cM / 100.0)); };
  GeneratedCross cross;
  std::vector<double> raw;
  for (int i = 0; i < INDIVIDUALS; ++i) {
    std::vector<int> codes;
    // The first marker is genotype 1 or 3 with equal chance.
    int genotype = uniform(random) < 0.5 ? 1 : 3;
    int qtl = 0;
    double at = 0.0;  // where `genotype` holds
    for (int m = 0; m < MARKERS; ++m) {
      const double position = m * MARKER_SPACING;
      // The QTL at 45 cM lies between m4 (40) and m5 (50): the chain steps 5 cM from m4 to the
      // QTL, records it, then steps another 5 cM to m5 at the line below.
      if (at < QTL_POSITION && position >= QTL_POSITION) {
        // 4 - genotype swaps 1 and 3.
        if (recombines(QTL_POSITION - at)) genotype = 4 - genotype;
        qtl = genotype;
        at = QTL_POSITION;
      }
      if (m > 0 && recombines(position - at)) genotype = 4 - genotype;
      at = position;
      codes.push_back(genotype);
    }
    cross.codes.push_back(codes);
    // Genotype 3 at the QTL adds an effect of 1 to the noise.
    raw.push_back((qtl == 3 ? 1.0 : 0.0) + noise(random));
  }
  double sum = 0.0, squares = 0.0;
  for (double y : raw) sum += y;
  const double center = sum / INDIVIDUALS;
  for (double y : raw) squares += (y - center) * (y - center);
  // A standard deviation over n, so the rescaled values have exactly the sd asked for.
  const double spread = std::sqrt(squares / INDIVIDUALS);
  for (double y : raw) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", mean + sd * (y - center) / spread);
    // The value goes through the same %.10g text the CSV holds, so the least-squares fit sees
    // exactly what the import reads.
    cross.trait.push_back(std::stod(text));
  }
  return cross;
}

std::string Csv(const GeneratedCross& cross) {
  std::ostringstream csv;
  csv << "y";
  for (int m = 0; m < MARKERS; ++m) csv << ",m" << m;
  csv << "\n";
  for (int m = 0; m < MARKERS; ++m) csv << ",1";
  csv << "\n";
  for (int m = 0; m < MARKERS; ++m) csv << "," << m * MARKER_SPACING;
  csv << "\n";
  for (size_t i = 0; i < cross.trait.size(); ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", cross.trait[i]);
    csv << text;
    // Code 1 is written as A and code 3 as H.
    for (int code : cross.codes[i]) csv << "," << (code == 1 ? "A" : "H");
    csv << "\n";
  }
  return csv.str();
}

// Haley-Knott: the trait regressed on the probability of genotype 1 at the position, from
// the flanking markers by Haldane's map function; LOD = n/2 log10(RSS0 / RSS1).
double LeastSquaresLod(const GeneratedCross& cross, double position) {
  // The left flanking marker, clamped so that 100 cM still uses markers 9 and 10; for 45 cM, left
  // is 4.
  const int left = std::min(static_cast<int>(position / MARKER_SPACING), MARKERS - 2);
  const double rl = 0.5 * (1.0 - std::exp(-2.0 * (position - left * MARKER_SPACING) / 100.0));
  const double rr = 0.5 * (1.0 - std::exp(-2.0 * ((left + 1) * MARKER_SPACING - position) / 100.0));
  const size_t n = cross.trait.size();
  std::vector<double> p(n);
  for (size_t i = 0; i < n; ++i) {
    const bool a = cross.codes[i][static_cast<size_t>(left)] == 1, b = cross.codes[i][static_cast<size_t>(left + 1)] == 1;
    // The weights of genotype 1 and genotype 3 given both flanks; with A at both flanks they are
    // (1 - rl)(1 - rr) against rl·rr.
    const double one = (a ? 1.0 - rl : rl) * (b ? 1.0 - rr : rr), three = (a ? rl : 1.0 - rl) * (b ? rr : 1.0 - rr);
    p[i] = one / (one + three);
  }
  double my = 0.0, mp = 0.0;
  for (size_t i = 0; i < n; ++i) {
    my += cross.trait[i] / static_cast<double>(n);
    mp += p[i] / static_cast<double>(n);
  }
  double syy = 0.0, spp = 0.0, spy = 0.0;
  for (size_t i = 0; i < n; ++i) {
    syy += (cross.trait[i] - my) * (cross.trait[i] - my);
    spp += (p[i] - mp) * (p[i] - mp);
    spy += (p[i] - mp) * (cross.trait[i] - my);
  }
  // syy is the residual sum of squares with no QTL, and rss1 is what is left after the regression
  // on p.
  const double rss1 = syy - spy * spy / spp;
  return static_cast<double>(n) / 2.0 * std::log10(syy / rss1);
}

struct ScanLine {
  double position, lod;
};

// The position lines of the result file: position in columns 1-6, LOD in 41-50.
std::vector<ScanLine> Profile(const std::string& result) {
  std::vector<ScanLine> profile;
  for (const auto& line : CrLfLines(result)) {
    // Position lines have " -2LN(LIK)=" from column 15; the length check keeps substr(40, 10)
    // inside the line.
    if (line.size() >= 50 && line.compare(14, 11, " -2LN(LIK)=") == 0)
      profile.push_back(ScanLine{std::stod(line.substr(0, 6)), std::stod(line.substr(40, 10))});
  }
  return profile;
}

Imported Import(const Sandbox& box, const char* transform) {
  return RunImportIn(box, {"@/cross.csv", "--transform", transform});
}

struct Scale {
  const char* name;
  double mean, sd;
  // Two scales are marked refused under --transform fixed: the narrow 0.05 and the centred -0.5.
  bool fixedRefused;  // lost under the program's transformation, or negative
};

const Scale SCALES[] = {{"0.05 +- 0.002", 0.05, 0.002, true}, {"1 +- 0.1", 1.0, 0.1, false},
                        {"20 +- 1", 20.0, 1.0, false},        {"100 +- 6", 100.0, 6.0, false},
                        {"5000 +- 300", 5000.0, 300.0, false}, {"-0.5 +- 1 (centred)", -0.5, 1.0, true}};

TEST(TraitScales, AsMeasuredTheProfileIsTheLeastSquaresProfileOfTheRawTrait) {
  // The seed steps by one per scale, and the refusal test starts from the same seed, so both tests
  // see the same crosses.
  unsigned seed = 2024;
  for (const Scale& scale : SCALES) {
    SCOPED_TRACE(scale.name);
    const GeneratedCross cross = Generate(seed++, scale.mean, scale.sd);
    Sandbox box;
    box.Write("cross.csv", Csv(cross));
    const Imported imported = Import(box, "none");
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.out.find("analysed as measured (--transform none)"), std::string::npos) << imported.out;
    EXPECT_NE(box.Read("cross/cross.dat").find("trait y; as measured"), std::string::npos);
    char answers[32];
    // The step, then no permutations.
    std::snprintf(answers, sizeof answers, "%g\n0\n", STEP);
    const ProgramRun run = RunProgramIn(box, "cross", answers);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("warning"), std::string::npos) << run.out;
    const std::vector<ScanLine> profile = Profile(box.Read("cross/cross.res"));
    ASSERT_EQ(profile.size(), static_cast<size_t>(100.0 / STEP) + 1);
    double highest = 0.0;
    for (const ScanLine& at : profile) {
      const double expected = LeastSquaresLod(cross, at.position);
      highest = std::max(highest, expected);
      // Near-zero LODs are not compared: below 0.1 the check is skipped.
      if (expected >= 0.1) {
        EXPECT_NEAR(at.lod, expected, 1e-3) << "at " << at.position << " cM";
      }
    }
    EXPECT_GT(highest, 8.0);  // the QTL is there to be found
  }
}

TEST(TraitScales, TransformedByTheProgramTheLostAndTheNegativeAreRefused) {
  unsigned seed = 2024;
  for (const Scale& scale : SCALES) {
    SCOPED_TRACE(scale.name);
    Sandbox box;
    box.Write("cross.csv", Csv(Generate(seed++, scale.mean, scale.sd)));
    const Imported imported = Import(box, "fixed");
    EXPECT_EQ(imported.status, scale.fixedRefused ? 1 : 0) << imported.err;
    // A refused import writes no folder; an accepted one writes cross.
    EXPECT_EQ(box.Exists("cross"), !scale.fixedRefused);
    // Only the narrow 0.05 scale has its message checked word by word.
    if (scale.mean == 0.05) {
      for (const char* said : {"trait y varies too little after the program's trait transformation",
                               "0.002 as measured", "rescale the trait", "--transform none"})
        EXPECT_NE(imported.err.find(said), std::string::npos) << said << "\n" << imported.err;
    }
  }
}

}  // namespace
}  // namespace lodscan::import::test
