// Synthetic backcrosses for timing and checking: seeded maps, genotypes with missing calls, traits from one or two genes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lodscan::synthetic {

// What to make: individuals, markers spread evenly over groups of equal length, the share
// of genotype calls missing, one or two genes (the first in the middle of group 1, the
// second at a third of the last group), and the seed of the random stream.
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
};

struct Cross {
  std::vector<int> group;         // per marker, 1..groups
  std::vector<double> position;   // per marker, cM
  std::vector<double> trait;      // per individual, three decimals, positive
  std::vector<std::vector<int8_t>> codes;  // codes[i][m]: 1, 3 or 0 (missing)
};

Cross MakeCross(const CrossRecipe& recipe);

// The data file as lodscan reads it: records wrap over lines of at most 255 columns.
std::string DataFileText(const Cross& cross);
// The control file naming cross.dat, model.prm and cross.res; trait 1, no fixed gene.
std::string ControlFileText();
// The single-gene model: mean, effect of the scanned gene and variance free.
std::string ParameterFileText();
// The same cross in the CSV layout of R/qtl's read.cross (format "csv"): names, chromosomes,
// positions, then one row per individual with genotypes A and H and "-" for missing.
std::string CsvText(const Cross& cross);

// Writes cross.dat, model.prm, lodscan.par and cross.csv into the folder (which must exist).
void WriteFolder(const Cross& cross, const std::string& folder);

}  // namespace lodscan::synthetic
