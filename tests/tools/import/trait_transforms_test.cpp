// --transform log and rank, and the warning that names them for a strongly skewed trait.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "import/normal_scores.h"
#include "run/trait_transform.h"
#include "tools/import/import_test_support.h"

namespace lodscan::import::test {
namespace {

// One chromosome of three markers; trait y with the values given, one individual each, and
// trait w with the second values, when there are.
std::string Cross(const std::vector<std::string>& values, const std::vector<std::string>& second = {}) {
  const bool two = !second.empty();
  // The chromosome and position rows get one blank field per trait column, one or two.
  std::string csv = std::string("y,") + (two ? "w," : "") + "m1,m2,m3\n" + (two ? ",," : ",") + "1,1,1\n" +
                    (two ? ",," : ",") + "0,10,20\n";
  // Genotypes cycle every five individuals.
  const char* genotypes[] = {"A,A,H", "H,H,H", "A,H,H", "H,A,A", "A,A,A"};
  for (size_t i = 0; i < values.size(); ++i)
    csv += values[i] + "," + (two ? second[i] + "," : "") + genotypes[i % 5] + "\n";
  return csv;
}

// R: sprintf("%.17g", qnorm(p)).
TEST(TraitTransforms, NormalQuantilesAreRsToTheLastDigits) {
  const struct {
    double p, quantile;
  } cases[] = {{1e-20, -9.2623400897984052},    {1e-10, -6.3613409024040557},   {0.001, -3.0902323061678132},
               {0.02425, -1.9729610513118845},  {0.075, -1.4395314709384557},   {0.5, 0.0},
               {0.6, 0.25334710313579978},      {0.925, 1.4395314709384559},    {0.97575, 1.9729610513118847},
               {0.999999, 4.7534243088170891}};
  // The tolerance is relative, 4e-16 times |quantile|, but never below 4e-16 in absolute terms,
  // which covers the exact 0 at p = 0.5.
  for (const auto& c : cases)
    EXPECT_NEAR(NormalQuantile(c.p), c.quantile, 4e-16 * std::fmax(1.0, std::fabs(c.quantile))) << c.p;
}

// R: x <- c(3, 1, 4, 1, 5, 9, 2, 6, 5, NA, 5); r <- rank(x[!is.na(x)]);
//    qnorm((r - 3/8) / (length(r) + 1/4))
TEST(TraitTransforms, RankScoresGiveTiesTheirMeanRankWithBlomsOffset) {
  const double nan = std::nan("");
  // Ranks are taken over the ten non-missing values: sorted they are 1 1 2 3 4 5 5 5 6 9, so the
  // two 1s share rank 1.5 and the three 5s share 7; for the 1s, (1.5 - 3/8) / 10.25 ≈ 0.1098 gives
  // -1.2278. The NA stays NaN in its place.
  const std::vector<double> scores = RankNormalScores({3, 1, 4, 1, 5, 9, 2, 6, 5, nan, 5});
  const std::vector<double> r = {-0.37546177023551841, -1.2278262613112727, -0.12258084388880239, -1.2278262613112727,
                                 0.37546177023551841,  1.5466352713992295,  -0.65542350523442672, 1.0004905456193152,
                                 0.37546177023551841,  nan,                 0.37546177023551841};
  ASSERT_EQ(scores.size(), r.size());
  for (size_t k = 0; k < r.size(); ++k) {
    // NaN never compares equal, so a missing score is checked with isnan.
    if (std::isnan(r[k])) {
      EXPECT_TRUE(std::isnan(scores[k]));
    } else {
      EXPECT_NEAR(scores[k], r[k], 1e-15) << k;
    }
  }
}

// Written values of a trait column, and the values the program's transformation makes of them.
std::vector<double> Analysed(const Sandbox& box, const std::string& data) {
  const std::vector<std::vector<double>> fields = TraitFields(box.Read(data), 1);
  std::vector<double> analysed;
  // Unlike the mean and variance helper, this keeps NaN entries, so positions line up with the
  // data file's rows.
  for (double y : fields[0]) analysed.push_back(TransformedTrait(y));
  return analysed;
}

// log: the trait's log10 analysed as measured, and the manifest's factors give the log10 back.
TEST(TraitTransforms, LogAnalysesTheLog10AsMeasured) {
  const std::vector<std::string> values = {"4", "6", "5.5", "25028", "7", "6", "12", "6.25", "9", "310"};
  std::vector<std::string> logs;
  for (const auto& v : values) {
    char text[40];
    // %.17g text carries the double's log10 through the CSV unchanged.
    std::snprintf(text, sizeof text, "%.17g", std::log10(std::stod(v)));
    logs.push_back(text);
  }
  Sandbox box;
  box.Write("cross.csv", Cross(values));
  // The same cross with the log10 values written out, imported as measured, serves as the
  // reference.
  box.Write("logs.csv", Cross(logs));
  const Imported run = RunImportIn(box, {"@/cross.csv", "--transform", "log"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The -o folder is logs; its data file is named after logs.csv.
  ASSERT_EQ(RunImportIn(box, {"@/logs.csv", "-o", "@/logs"}).status, 0);
  EXPECT_NE(run.out.find("  trait y: 4.00 to 25028.00; analysed as their log10 (--transform log)"), std::string::npos)
      << run.out;
  EXPECT_EQ(run.err, "") << "no warning of a skewed trait once it is taken to its log10";
  const std::vector<double> analysed = Analysed(box, "cross/cross.dat"), measured = Analysed(box, "logs/logs.dat");
  const FieldTable manifest = ReadManifest(box, "cross");
  EXPECT_EQ(ManifestValues(manifest, "transform"), std::vector<std::string>{"log"});
  EXPECT_EQ(ManifestValues(manifest, "trait_transform"), std::vector<std::string>{"log"});
  const double scale = std::stod(ManifestValues(manifest, "trait_scale").at(0));
  const double offset = std::stod(ManifestValues(manifest, "trait_offset").at(0));
  ASSERT_EQ(analysed.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    // The log import and the import of ready-made logs are analysed alike.
    EXPECT_NEAR(analysed[i], measured[i], 1e-12) << values[i];
    // The manifest's offset and scale turn the analysed value back into the log10 of the measured
    // value.
    EXPECT_NEAR(offset + scale * analysed[i], std::log10(std::stod(values[i])), 1e-12) << values[i];
  }
}

// rank: the standardised scores; ties share one; the factors back are NA.
TEST(TraitTransforms, RankAnalysesStandardisedNormalScores) {
  const std::vector<std::string> values = {"3", "1", "4", "1", "5", "9", "2", "6", "5", "NA", "5"};
  Sandbox box;
  box.Write("cross.csv", Cross(values));
  const Imported run = RunImportIn(box, {"@/cross.csv", "--transform", "rank"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("analysed as rank-based inverse normal scores (--transform rank: ranks, ties given their "
                         "mean rank, to normal quantiles with Blom's offset, (rank - 3/8) / (n + 1/4))"),
            std::string::npos)
      << run.out;
  const std::vector<double> analysed = Analysed(box, "cross/cross.dat");
  // The reference scores without the NA entry, ten values.
  const std::vector<double> scores = {-0.37546177023551841, -1.2278262613112727, -0.12258084388880239,
                                      -1.2278262613112727,  0.37546177023551841, 1.5466352713992295,
                                      -0.65542350523442672, 1.0004905456193152,  0.37546177023551841,
                                      0.37546177023551841};
  ASSERT_EQ(analysed.size(), scores.size());
  double mean = 0.0, squares = 0.0, centre = 0.0;
  for (double s : scores) mean += s / static_cast<double>(scores.size());
  for (double s : scores) squares += (s - mean) * (s - mean) / static_cast<double>(scores.size());
  for (double a : analysed) centre += a / static_cast<double>(analysed.size());
  for (size_t i = 0; i < scores.size(); ++i)
    EXPECT_NEAR(analysed[i] - centre, (scores[i] - mean) / std::sqrt(squares), 1e-12) << i;
  const FieldTable manifest = ReadManifest(box, "cross");
  // Rank scores have no factors back, so the manifest writes NA.
  EXPECT_EQ(ManifestValues(manifest, "trait_scale"), std::vector<std::string>{"NA"});
  EXPECT_EQ(ManifestValues(manifest, "trait_offset"), std::vector<std::string>{"NA"});
  EXPECT_EQ(ManifestValues(manifest, "trait_transform"), std::vector<std::string>{"rank"});
}

TEST(TraitTransforms, LogRefusesAValueAtOrBelowZero) {
  for (const char* value : {"0", "-2.5"}) {
    SCOPED_TRACE(value);
    Sandbox box;
    box.Write("cross.csv", Cross({"4", "6", value, "9"}));
    const Imported run = RunImportIn(box, {"@/cross.csv", "--transform", "log"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "lodscan-import: " + box.dir() + "/cross.csv, line 6, column 1 (phenotype y): individual 3 "
                       "has the value " + value + "; --transform log takes the log10 of values above 0 only: import "
                       "with --transform rank, or with --transform none to analyse the trait as measured\n");
    // A refused import writes no folder.
    EXPECT_EQ(Entries(box), std::vector<std::string>{"cross.csv"});
  }
}

// A trait whose sample skewness is above 2 in size is warned of under --transform none.
TEST(TraitTransforms, AStronglySkewedTraitIsWarnedOf) {
  // One value of 25028 among values of 4 to 9 gives the skewness of 2.66667 in the first warning.
  const std::vector<std::string> skewed = {"4", "6", "5", "25028", "7", "6", "6", "5", "8", "6"};
  // With a 0 the log is no longer offered first; the warning puts rank ahead of it.
  const std::vector<std::string> withZero = {"0", "6", "5", "25028", "7", "6", "6", "5", "8", "6"};
  const std::vector<std::string> even = {"4", "6", "5", "9", "7", "6", "6", "5", "8", "6"};
  const std::string log = "consider --transform log (log10 of the values, all above 0) or --transform rank";
  const struct {
    const char* name;
    std::string csv;
    std::vector<std::string> args;
    std::string warning;  // empty: none
  } cases[] = {
      {"skewed", Cross(skewed), {},
       "trait y is strongly skewed (sample skewness 2.66667; values 4 to 25028, median 6): a least-squares fit "
       "follows the largest values, and its LODs and thresholds with them; " + log},
      {"with a zero", Cross(withZero), {}, "consider --transform rank (or --transform log for values above 0)"},
      {"two traits", Cross(skewed, even), {"--trait", "y,w"}, "1 trait is strongly skewed (sample skewness above 2 "
       "in size): y (2.66667); a least-squares fit follows the largest values"},
      {"even", Cross(even), {}, ""},
      {"skewed, ranked", Cross(skewed), {"--transform", "rank"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    box.Write("cross.csv", c.csv);
    std::vector<std::string> args = {"@/cross.csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Imported run = RunImportIn(box, args);
    ASSERT_EQ(run.status, 0) << run.err;
    if (c.warning.empty()) {
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.out.find("skewed"), std::string::npos) << run.out;
    } else {
      // A warning appears both on the error stream, prefixed with the tool's name, and in the
      // summary on standard output.
      EXPECT_NE(run.err.find("lodscan-import: warning: "), std::string::npos) << run.err;
      EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
      EXPECT_NE(run.out.find("  warning: "), std::string::npos) << run.out;
      EXPECT_NE(run.out.find(c.warning), std::string::npos) << run.out;
    }
  }
}

}  // namespace
}  // namespace lodscan::import::test
