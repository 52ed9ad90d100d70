// lodscan-make-cross: writes a seeded synthetic cross as an analysis folder and as CSV.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <string>

#include "synthetic/synthetic_cross.h"

namespace {

using lodscan::synthetic::CrossRecipe;
using lodscan::synthetic::Population;

// --covariate sex, age or sex,age.
std::string SetCovariates(const std::string& list, CrossRecipe& recipe) {
  // Splits the list at commas and sets the recipe's flag for each name; a repeated name only sets
  // its flag again, and an empty piece, as in "sex," or ",age", fails the name test and returns
  // the message. An empty return means every name was accepted.
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(',', start);
    // On the last piece comma is npos, so comma - start wraps to a huge count and substr takes the
    // rest of the string.
    const std::string name = list.substr(start, comma - start);
    if (name == "sex") {
      recipe.sex = true;
    } else if (name == "age") {
      recipe.age = true;
    } else {
      return "--covariate takes sex, age or sex,age: '" + list + "'";
    }
    // No comma was left after this piece, so the whole list has been read.
    if (comma == std::string::npos) return "";
    start = comma + 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  CrossRecipe recipe;
  std::string folder, covariates;
  // With ignore_case, CheckedTransformer maps "BC" as well as "bc" to Backcross and rejects any
  // other word.
  const std::map<std::string, Population> populations = {{"bc", Population::Backcross},
                                                         {"dh", Population::DoubledHaploid},
                                                         {"riself", Population::RilSelfing},
                                                         {"risib", Population::RilSibMating}};
  CLI::App app{"Writes a synthetic cross: cross.dat, model.prm and lodscan.par for lodscan (with analysis.tsv "
               "beyond a one-trait backcross), cross.csv for lodscan-import and R/qtl"};
  app.add_option("folder", folder, "folder to write (made if missing)")->required();
  app.add_option("-n,--individuals", recipe.individuals, "individuals")->check(CLI::Range(1, 9999));
  app.add_option("-m,--markers", recipe.markers, "markers")->check(CLI::Range(1, 9999));
  app.add_option("-g,--groups", recipe.groups, "groups of equal length")->check(CLI::Range(1, 9999));
  app.add_option("--length", recipe.groupLength, "length of each group in cM")->check(CLI::Range(0.0, 999.0));
  app.add_option("--missing", recipe.missing, "share of genotype calls missing")->check(CLI::Range(0.0, 1.0));
  app.add_option("--genes", recipe.genes, "genes behind trait 1: 1 or 2")->check(CLI::Range(1, 2));
  app.add_option("--effect", recipe.effect, "trait difference between the genotypes of a gene");
  app.add_option("--seed", recipe.seed, "seed of the random stream");
  app.add_option("--cross", recipe.population, "population: bc (default), dh, riself or risib")
      ->transform(CLI::CheckedTransformer(populations, CLI::ignore_case));
  app.add_option("--traits", recipe.traits, "traits (default 1)")->check(CLI::Range(1, 9999));
  app.add_option("--qtl-traits", recipe.qtlTraits, "traits with a gene, the first ones (default 1)")
      ->check(CLI::Range(0, 9999));
  app.add_option("--covariate", covariates, "covariates: sex, age or sex,age");
  app.add_option("--sex-effect", recipe.sexEffect, "trait difference of sex m over f (default 1)");
  app.add_option("--age-effect", recipe.ageEffect, "trait change a year of age (default 0.05)");
  // On a bad option or --help, the macro returns from main with CLI11's exit code before any
  // folder is made.
  CLI11_PARSE(app, argc, argv);
  try {
    if (!covariates.empty()) {
      const std::string fault = SetCovariates(covariates, recipe);
      if (!fault.empty()) throw std::invalid_argument(fault);
    }
    // Each covariate takes one more column of the data file; e.g. --traits 9999 --covariate sex
    // gives 10000 and is refused before anything is written.
    if (recipe.traits + (recipe.sex ? 1 : 0) + (recipe.age ? 1 : 0) > 9999)
      throw std::invalid_argument("the data file holds at most 9999 traits and covariates");
    // WriteFolder needs the folder to exist already.
    std::filesystem::create_directories(folder);
    lodscan::synthetic::WriteFolder(lodscan::synthetic::MakeCross(recipe), folder);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lodscan-make-cross: %s\n", e.what());
    return 1;
  }
  return 0;
}
