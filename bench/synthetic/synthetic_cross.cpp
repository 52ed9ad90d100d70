// Synthetic backcrosses: genotypes walked along each group with Haldane recombination.
#include "synthetic/synthetic_cross.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>

namespace lodscan::synthetic {

namespace {

constexpr int LINE = 255;  // columns of a data file line

struct Gene {
  int group;
  double position;
};

std::vector<Gene> GenesOf(const CrossRecipe& recipe) {
  std::vector<Gene> genes{{1, recipe.groupLength / 2.0}};
  if (recipe.genes >= 2) genes.push_back({recipe.groups, recipe.groupLength / 3.0});
  return genes;
}

double Recombination(double cm) { return 0.5 * (1.0 - std::exp(-2.0 * std::fabs(cm) / 100.0)); }

void MakeMap(const CrossRecipe& recipe, Cross& cross) {
  for (int g = 1; g <= recipe.groups; ++g) {
    const int count = recipe.markers / recipe.groups + (g <= recipe.markers % recipe.groups ? 1 : 0);
    for (int k = 0; k < count; ++k) {
      cross.group.push_back(g);
      const double p = count > 1 ? recipe.groupLength * k / (count - 1) : 0.0;
      cross.position.push_back(std::round(p * 100.0) / 100.0);
    }
  }
}

}  // namespace

Cross MakeCross(const CrossRecipe& recipe) {
  if (recipe.individuals < 1 || recipe.markers < 1 || recipe.groups < 1 || recipe.groups > recipe.markers)
    throw std::invalid_argument("need at least one individual and one marker per group");
  Cross cross;
  MakeMap(recipe, cross);
  const std::vector<Gene> genes = GenesOf(recipe);
  std::mt19937_64 rng(recipe.seed);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::normal_distribution<double> normal(0.0, recipe.noise);
  const size_t m = cross.position.size();
  for (int i = 0; i < recipe.individuals; ++i) {
    std::vector<int8_t> codes(m);
    double mean = 10.0;
    size_t k = 0;
    for (int g = 1; g <= recipe.groups; ++g) {
      // Walk the group's markers and genes in order of position.
      int genotype = uniform(rng) < 0.5 ? 1 : 3;
      double at = 0.0;
      size_t geneNext = 0;
      std::vector<Gene> here;
      for (const Gene& gene : genes) {
        if (gene.group == g) here.push_back(gene);
      }
      for (; k < m && cross.group[k] == g; ++k) {
        while (geneNext < here.size() && here[geneNext].position <= cross.position[k]) {
          if (uniform(rng) < Recombination(here[geneNext].position - at)) genotype = 4 - genotype;
          at = here[geneNext].position;
          if (genotype == 1) mean += recipe.effect;
          ++geneNext;
        }
        if (uniform(rng) < Recombination(cross.position[k] - at)) genotype = 4 - genotype;
        at = cross.position[k];
        codes[k] = static_cast<int8_t>(uniform(rng) < recipe.missing ? 0 : genotype);
      }
      for (; geneNext < here.size(); ++geneNext) {
        if (uniform(rng) < Recombination(here[geneNext].position - at)) genotype = 4 - genotype;
        at = here[geneNext].position;
        if (genotype == 1) mean += recipe.effect;
      }
    }
    cross.trait.push_back(std::max(0.5, std::round((mean + normal(rng)) * 1000.0) / 1000.0));
    cross.codes.push_back(std::move(codes));
  }
  return cross;
}

std::string DataFileText(const Cross& cross) {
  const size_t m = cross.position.size();
  char line[64];
  std::string text = "synthetic backcross\n";
  std::snprintf(line, sizeof line, "%4zu%4d%4zu%4d\n", cross.trait.size(), 1, m, cross.group.back());
  text += line;
  text += "(25I5)\n(10F9.2)\n";
  // Trait in 8 columns, a blank, then codes: the rest of the first line, then full lines.
  const size_t first = std::min(m, static_cast<size_t>(LINE - 9));
  const std::string recordFormat =
      first == m ? "(F8.3,1X," + std::to_string(m) + "I1)"
                 : "(F8.3,1X," + std::to_string(first) + "I1/(" + std::to_string(LINE) + "I1))";
  text += recordFormat + "\n";
  for (size_t k = 0; k < m; ++k) {
    std::snprintf(line, sizeof line, "%5d", cross.group[k]);
    text += line;
    if (k % 25 == 24 || k + 1 == m) text += "\n";
  }
  for (size_t k = 0; k < m; ++k) {
    std::snprintf(line, sizeof line, "%9.2f", cross.position[k]);
    text += line;
    if (k % 10 == 9 || k + 1 == m) text += "\n";
  }
  for (size_t i = 0; i < cross.trait.size(); ++i) {
    std::snprintf(line, sizeof line, "%8.3f ", cross.trait[i]);
    text += line;
    for (size_t k = 0; k < m; ++k) {
      if (k == first || (k > first && (k - first) % LINE == 0)) text += "\n";
      text += static_cast<char>('0' + cross.codes[i][k]);
    }
    text += "\n";
  }
  return text;
}

std::string ControlFileText() {
  std::string text;
  for (int i = 1; i <= 10; ++i) text += "synthetic backcross, heading line " + std::to_string(i) + "\n";
  return text + "cross.dat\nmodel.prm\ncross.res\n 1\n 0\n";
}

std::string ParameterFileText() {
  return "Synthetic backcross: single-gene model\n"
         "Free: mean, effect of the scanned gene (gene 3), residual variance\n"
         "NAME        LNK  2FR   START       STEP        LOWER       UPPER\n"
         "  9\n"
         "MEAN          1  0 1     0.00000     0.10000   -10.00000    10.00000\n"
         "GENE1         2  0 0     0.00000     0.10000    -5.00000     5.00000\n"
         "GENE2         3  0 0     0.00000     0.10000    -5.00000     5.00000\n"
         "GENE3         4  0 1     0.00000     0.10000    -5.00000     5.00000\n"
         "GENE1X2       5  0 0     0.00000     0.10000    -5.00000     5.00000\n"
         "GENE2X3       6  0 0     0.00000     0.10000    -5.00000     5.00000\n"
         "GENE1X3       7  0 0     0.00000     0.10000    -5.00000     5.00000\n"
         "GENE1X2X3     8  0 0     0.00000     0.10000    -5.00000     5.00000\n"
         "VARIANCE      9  0 1     1.00000     0.10000     0.00100    10.00000\n";
}

std::string CsvText(const Cross& cross) {
  const size_t m = cross.position.size();
  std::string names = "trait", chromosomes, positions;
  char cell[32];
  for (size_t k = 0; k < m; ++k) {
    std::snprintf(cell, sizeof cell, ",M%zu", k + 1);
    names += cell;
    std::snprintf(cell, sizeof cell, ",%d", cross.group[k]);
    chromosomes += cell;
    std::snprintf(cell, sizeof cell, ",%.2f", cross.position[k]);
    positions += cell;
  }
  std::string text = names + "\n" + chromosomes + "\n" + positions + "\n";
  for (size_t i = 0; i < cross.trait.size(); ++i) {
    std::snprintf(cell, sizeof cell, "%.3f", cross.trait[i]);
    text += cell;
    for (size_t k = 0; k < m; ++k) {
      const int c = cross.codes[i][k];
      text += c == 1 ? ",A" : c == 3 ? ",H" : ",-";
    }
    text += "\n";
  }
  return text;
}

void WriteFolder(const Cross& cross, const std::string& folder) {
  const auto put = [&](const std::string& name, const std::string& text) {
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + folder + "/" + name);
  };
  put("cross.dat", DataFileText(cross));
  put("model.prm", ParameterFileText());
  put("lodscan.par", ControlFileText());
  put("cross.csv", CsvText(cross));
}

}  // namespace lodscan::synthetic
