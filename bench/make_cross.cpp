// lodscan-make-cross: writes a seeded synthetic backcross as an analysis folder and as CSV.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>

#include "synthetic/synthetic_cross.h"

int main(int argc, char** argv) {
  lodscan::synthetic::CrossRecipe recipe;
  std::string folder;
  CLI::App app{"Writes a synthetic backcross: cross.dat, model.prm and lodscan.par for lodscan, cross.csv for R/qtl"};
  app.add_option("folder", folder, "folder to write (made if missing)")->required();
  app.add_option("-n,--individuals", recipe.individuals, "individuals")->check(CLI::Range(1, 9999));
  app.add_option("-m,--markers", recipe.markers, "markers")->check(CLI::Range(1, 9999));
  app.add_option("-g,--groups", recipe.groups, "groups of equal length")->check(CLI::Range(1, 9999));
  app.add_option("--length", recipe.groupLength, "length of each group in cM")->check(CLI::Range(0.0, 999.0));
  app.add_option("--missing", recipe.missing, "share of genotype calls missing")->check(CLI::Range(0.0, 1.0));
  app.add_option("--genes", recipe.genes, "genes behind the trait: 1 or 2")->check(CLI::Range(1, 2));
  app.add_option("--effect", recipe.effect, "trait difference between the genotypes of a gene");
  app.add_option("--seed", recipe.seed, "seed of the random stream");
  CLI11_PARSE(app, argc, argv);
  try {
    std::filesystem::create_directories(folder);
    lodscan::synthetic::WriteFolder(lodscan::synthetic::MakeCross(recipe), folder);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lodscan-make-cross: %s\n", e.what());
    return 1;
  }
  return 0;
}
