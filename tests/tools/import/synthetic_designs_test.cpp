// lodscan-make-cross's designs: inbred lines, several traits with missing values, covariates, as the import reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "synthetic/synthetic_cross.h"
#include "tools/import/import_test_support.h"

namespace lodscan::import::test {
namespace {

using synthetic::Population;

// Between markers 10 cM apart (Haldane r = 0.0906), the share of individuals whose
// genotypes differ is r in a backcross and doubled haploids, 2r/(1 + 2r) and 4r/(1 + 6r)
// in inbred lines by selfing and sib mating; the CSV codes inbred lines and doubled
// haploids by parent (A, B).
TEST(SyntheticDesigns, GenotypesDifferBetweenMarkersAsThePopulationRecombines) {
  const double r = 0.5 * (1.0 - std::exp(-0.2));
  const struct {
    Population population;
    double share;
    const char* other;
  } cases[] = {{Population::Backcross, r, ",H"},
               {Population::DoubledHaploid, r, ",B"},
               {Population::RilSelfing, 2.0 * r / (1.0 + 2.0 * r), ",B"},
               {Population::RilSibMating, 4.0 * r / (1.0 + 6.0 * r), ",B"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.other + std::to_string(c.share));
    synthetic::CrossRecipe recipe{.individuals = 4000, .markers = 11, .groups = 1, .missing = 0.0, .seed = 25};
    recipe.population = c.population;
    const synthetic::Cross cross = synthetic::MakeCross(recipe);
    long differ = 0, pairs = 0;
    for (const auto& codes : cross.codes) {
      for (size_t m = 1; m < codes.size(); ++m, ++pairs) differ += codes[m] != codes[m - 1] ? 1 : 0;
    }
    const double share = static_cast<double>(differ) / static_cast<double>(pairs);
    const double error = std::sqrt(c.share * (1.0 - c.share) / static_cast<double>(pairs));
    EXPECT_NEAR(share, c.share, 4.0 * error);
    const std::string csv = synthetic::CsvText(cross);
    EXPECT_NE(csv.find(c.other), std::string::npos);
  }
}

// Twelve traits, three with a gene, sex and age: the folder's data file and manifest, and
// the CSV imported with --trait all --covariate sex,age, have the same traits, the same
// missing values and the same covariates.
TEST(SyntheticDesigns, SeveralTraitsAndCovariatesAsTheImportReadsThem) {
  synthetic::CrossRecipe recipe{.individuals = 200, .markers = 40, .groups = 2, .seed = 26};
  recipe.traits = 12;
  recipe.qtlTraits = 3;
  recipe.sex = true;
  recipe.age = true;
  const synthetic::Cross cross = synthetic::MakeCross(recipe);
  Sandbox box;
  synthetic::WriteFolder(cross, box.dir());
  const std::string data = box.Read("cross.dat");
  EXPECT_EQ(LfLines(data)[1], " 200  14  40   2");
  EXPECT_EQ(LfLines(data)[4], "(14F8.3,1X,40I1)");
  const std::vector<std::vector<double>> written = TraitFields(data, 14);
  const FieldTable folder = ReadManifest(box, ".");
  ASSERT_EQ(RunImportIn(box, {"@/cross.csv", "--trait", "all", "--covariate", "sex,age", "-o", "@/imported"}).status,
            0);
  const FieldTable imported = ReadManifest(box, "imported");
  for (const char* field : {"trait", "trait_missing", "covariate", "covariate_parameter", "covariate_kind"})
    EXPECT_EQ(ManifestValues(folder, field), ManifestValues(imported, field)) << field;
  EXPECT_EQ(ManifestValues(folder, "cross"), std::vector<std::string>{"bc"});
  const std::vector<std::string> missing = ManifestValues(folder, "trait_missing");
  int withMissing = 0;
  for (const auto& m : missing) withMissing += m != "0" ? 1 : 0;
  EXPECT_EQ(withMissing, 10) << "ten traits miss 5% of their values";
  const std::vector<std::vector<double>> read = TraitFields(box.Read("imported/cross.dat"), 14);
  for (size_t t = 0; t < 12; ++t) {
    for (size_t i = 0; i < 200; ++i) EXPECT_EQ(std::isnan(written[t][i]), std::isnan(read[t][i])) << t << " " << i;
  }
  // sex written 0 for f in the folder; the import writes 0 for the level met first.
  const double flip = cross.sex[0] == 0 ? 0.0 : 1.0;
  for (size_t i = 0; i < 200; ++i) {
    EXPECT_EQ(written[12][i], cross.sex[i]);
    EXPECT_EQ(read[12][i], std::fabs(cross.sex[i] - flip));
    EXPECT_NEAR(written[13][i] - read[13][i], ManifestValues(imported, "covariate_centre").empty()
                                                  ? 0.0
                                                  : std::stod(ManifestValues(imported, "covariate_centre")[0]) -
                                                        synthetic::AGE_CENTRE,
                1e-9);
  }
  // The folder runs as it is, on a trait with missing values.
  EXPECT_EQ(box.Run("10\n0\n").status, 0);
}

}  // namespace
}  // namespace lodscan::import::test
