// Synthetic crosses of two genotypes for timing and checking: seeded maps, missing calls, genes and covariates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/cross_type.h"

namespace lodscan::synthetic {

// The population: a backcross and doubled haploids (one meiosis), or recombinant inbred
// lines by selfing or by sib mating, whose genotypes along a group differ between two loci
// r apart (Haldane) with probability 2r / (1 + 2r) and 4r / (1 + 6r) (LinesFraction).
using Population = CrossType;

// What to make: individuals, markers spread evenly over groups of equal length, the share
// of genotype calls missing, one or two genes behind trait 1 (the first in the middle of
// group 1, the second at a third of the last group), and the seed of the random stream.
// Further traits (traits > 1) come from a stream of their own, so that the genotypes and
// trait 1 stay those of the same recipe with one trait: traits 2 to qtlTraits have a gene
// at a marker drawn at random, the others are noise; with several traits, ten of them (or
// all, when fewer; every traits/10-th) miss 5% of their values. The covariates sex (two
// levels, m adding sexEffect to every trait) and age (20 to 60 years, ageEffect a year) are
// drawn from that stream too.
struct CrossRecipe {
  int individuals = 250;
  int markers = 100;
  int groups = 5;
  double groupLength = 100.0;  // cM
  double missing = 0.05;
  int genes = 1;
  double effect = 0.8;  // trait difference between the genotypes of each gene
  double noise = 1.0;   // standard deviation of the trait around its genotypes' mean
  uint64_t seed = 1;
  Population population = Population::Backcross;
  int traits = 1;
  int qtlTraits = 1;  // 0: trait 1 is noise too
  bool sex = false;
  bool age = false;
  double sexEffect = 1.0;
  double ageEffect = 0.05;
};

struct Cross {
  std::vector<int> group;                  // per marker, 1..groups
  std::vector<double> position;            // per marker, cM
  std::vector<double> trait;               // trait 1 per individual, three decimals, positive (NaN: missing)
  std::vector<std::vector<double>> more;   // traits 2.., each one value per individual (NaN: missing)
  std::vector<std::vector<int8_t>> codes;  // codes[i][m]: 1, 3 or 0 (missing)
  Population population = Population::Backcross;
  std::vector<int> sex;                    // per individual: 0 (f) or 1 (m); empty without
  std::vector<int> age;                    // per individual, years; empty without
};

// The age written in the data file is the age less this.
inline constexpr int AGE_CENTRE = 40;

Cross MakeCross(const CrossRecipe& recipe);

// The data file as lodscan reads it: the traits, then sex (0 or 1) and age less AGE_CENTRE,
// each in 8 columns (NA for a missing value), then the genotype codes; records wrap over
// lines of at most 255 columns.
std::string DataFileText(const Cross& cross);
// The control file naming cross.dat, model.prm and cross.res; trait 1, no fixed gene.
std::string ControlFileText();
// The single-gene model: mean, effect of the scanned gene and variance free; a coefficient
// per covariate (parameters 10, 11) free too.
std::string ParameterFileText(const Cross& cross);
std::string ParameterFileText();
// The same cross in the CSV layout of R/qtl's read.cross (format "csv"): names, chromosomes,
// positions, then one row per individual with its traits (trait, or trait1 to traitN; NA
// when missing), sex (f, m) and age, then genotypes A and H (a backcross) or A and B
// (doubled haploids and inbred lines), "-" for missing.
std::string CsvText(const Cross& cross);
// The folder manifest analysis.tsv of a cross with more than a backcross and one trait: the
// cross, the traits and the covariates; empty for a backcross with one trait and no covariate.
std::string ManifestText(const Cross& cross);

// Writes cross.dat, model.prm, lodscan.par and cross.csv into the folder (which must exist),
// and analysis.tsv when ManifestText gives one.
void WriteFolder(const Cross& cross, const std::string& folder);

}  // namespace lodscan::synthetic
