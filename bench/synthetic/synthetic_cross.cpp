// Synthetic crosses: genotypes walked with the population's recombination, traits and covariates drawn.
#include "synthetic/synthetic_cross.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>

#include "core/field_table.h"

namespace lodscan::synthetic {

namespace {

constexpr int LINE = 255;  // columns of a data file line

// A gene's group, counted from 1, and its position in cM within that group.
struct Gene {
  int group;
  double position;
};

// With 5 groups of 100 cM and genes 2 this gives (1, 50) and (5, 33.33...); with a single group,
// both genes fall in group 1, listed in this order.
std::vector<Gene> GenesOf(const CrossRecipe& recipe) {
  std::vector<Gene> genes{{1, recipe.groupLength / 2.0}};
  if (recipe.genes >= 2) genes.push_back({recipe.groups, recipe.groupLength / 3.0});
  return genes;
}

// Haldane's map function: r = (1 - e^(-2d)) / 2, with d in Morgans. fabs makes the order of the
// two loci irrelevant. E.g. 50 cM gives 0.5 * (1 - e^-1) ≈ 0.316, and 0 cM gives 0.
double Recombination(double cm) { return 0.5 * (1.0 - std::exp(-2.0 * std::fabs(cm) / 100.0)); }

// The share of the population whose genotypes differ between two loci cm apart.
double Transition(Population population, double cm) { return LinesFraction(population, Recombination(cm)); }

// Markers are dealt out as evenly as possible: each group gets markers / groups, and the first
// markers % groups groups get one more, e.g. 102 markers over 5 groups give 21, 21, 20, 20, 20.
// Markers are pushed group by group, so group never decreases along the vector, which MakeCross's
// walk relies on.
void MakeMap(const CrossRecipe& recipe, Cross& cross) {
  for (int g = 1; g <= recipe.groups; ++g) {
    const int count = recipe.markers / recipe.groups + (g <= recipe.markers % recipe.groups ? 1 : 0);
    for (int k = 0; k < count; ++k) {
      cross.group.push_back(g);
      // Evenly spaced from 0 to groupLength, e.g. 3 markers on 100 cM sit at 0, 50 and 100; a lone
      // marker sits at 0.
      const double p = count > 1 ? recipe.groupLength * k / (count - 1) : 0.0;
      cross.position.push_back(std::round(p * 100.0) / 100.0);
    }
  }
}

// The traits that miss some of their values: with several traits, every traits/10-th, ten at most.
std::vector<bool> TraitsMissingValues(int traits) {
  // Index 0 is unused, so traits are indexed from 1; a single trait is never marked.
  std::vector<bool> missing(static_cast<size_t>(traits) + 1, false);
  if (traits <= 1) return missing;
  // E.g. 25 traits give step 2 and mark 2, 4, ..., 20, stopping at ten; 15 traits give step 1 and
  // mark traits 1 to 10, so trait 1 can be among them.
  const int step = std::max(1, traits / 10);
  for (int t = step, n = 0; t <= traits && n < 10; t += step, ++n) missing[static_cast<size_t>(t)] = true;
  return missing;
}

// The chance, per individual, that a marked trait's value becomes NaN.
constexpr double MISSING_TRAIT_SHARE = 0.05;
// XORed into recipe.seed, so the second stream is seeded differently from the main one while both
// still follow the recipe's seed.
constexpr uint64_t SECOND_STREAM = 0x9e3779b97f4a7c15ULL;

// Three decimals, floored at 0.5 so every value is positive; e.g. 10.56789 becomes 10.568 and
// 0.1234 becomes 0.5.
double Rounded(double value) { return std::max(0.5, std::round(value * 1000.0) / 1000.0); }

// What the second stream draws: the genes of traits 2 to qtlTraits, and each individual's
// covariates, further traits and missing values.
struct Extras {
  // Held by reference, so the recipe must outlive this object; MakeCross keeps it for the whole
  // call.
  const CrossRecipe& recipe;
  std::mt19937_64 rng;
  std::uniform_real_distribution<double> uniform{0.0, 1.0};
  // Further traits get the same noise as trait 1.
  std::normal_distribution<double> normal;
  std::vector<size_t> geneMarker;  // of trait t at index t - 2
  std::vector<bool> missing;       // per trait from 1

  // All of the genes' markers are drawn here, before any individual, so geneMarker holds qtlTraits
  // - 1 indices (none when qtlTraits is 0 or 1); a uniform draw below 1 times markers gives an
  // index below markers.
  Extras(const CrossRecipe& r, size_t markers)
      : recipe(r), rng(r.seed ^ SECOND_STREAM), normal(0.0, r.noise), missing(TraitsMissingValues(r.traits)) {
    for (int t = 2; t <= r.traits; ++t) {
      if (t <= r.qtlTraits) geneMarker.push_back(static_cast<size_t>(uniform(rng) * static_cast<double>(markers)));
    }
  }

  // The covariates' part of every trait of the individual.
  double Covariates(Cross& cross) {
    double part = 0.0;
    if (recipe.sex) {
      // Sex is drawn before age for every individual; this order, then MoreTraits' draws, fixes
      // the second stream's sequence, so reordering changes every later value.
      cross.sex.push_back(uniform(rng) < 0.5 ? 0 : 1);
      part += recipe.sexEffect * cross.sex.back();
    }
    if (recipe.age) {
      // floor(u * 41) with u below 1 gives ages 20 to 60.
      cross.age.push_back(20 + static_cast<int>(uniform(rng) * 41.0));
      // Centred at AGE_CENTRE: age 40 adds nothing, and age 60 with ageEffect 0.05 adds 1.0.
      part += recipe.ageEffect * (cross.age.back() - AGE_CENTRE);
    }
    return part;
  }

  // Traits 2.. of the individual whose true genotypes are `truth`; then the missing values of all.
  void MoreTraits(const std::vector<int8_t>& truth, double covariates, Cross& cross) {
    for (int t = 2; t <= recipe.traits; ++t) {
      const size_t k = static_cast<size_t>(t - 2);
      // The gene acts on the true genotype at the drawn marker, not on its possibly missing code;
      // traits past qtlTraits have no index in geneMarker and are noise around 10 plus the
      // covariates.
      const bool gene = k < geneMarker.size() && truth[geneMarker[k]] == 1;
      // cross.more must already hold traits - 1 vectors; MakeCross resizes it before the loop.
      cross.more[k].push_back(Rounded(10.0 + (gene ? recipe.effect : 0.0) + covariates + normal(rng)));
    }
    for (int t = 1; t <= recipe.traits; ++t) {
      // The short-circuit draws only for marked traits. Trait 1's value is overwritten in place,
      // so this must run after MakeCross has pushed that trait.
      if (!missing[static_cast<size_t>(t)] || !(uniform(rng) < MISSING_TRAIT_SHARE)) continue;
      (t == 1 ? cross.trait.back() : cross.more[static_cast<size_t>(t - 2)].back()) = std::nan("");
    }
  }
};

}  // namespace

Cross MakeCross(const CrossRecipe& recipe) {
  // groups > markers would leave a group without markers, while the data file and manifest take
  // the group count from the last marker's group.
  if (recipe.individuals < 1 || recipe.markers < 1 || recipe.groups < 1 || recipe.groups > recipe.markers)
    throw std::invalid_argument("need at least one individual and one marker per group");
  if (recipe.traits < 1 || recipe.qtlTraits < 0 || recipe.qtlTraits > recipe.traits)
    throw std::invalid_argument("need at least one trait, and at most as many traits with a gene as traits");
  Cross cross;
  cross.population = recipe.population;
  MakeMap(recipe, cross);
  const std::vector<Gene> genes = GenesOf(recipe);
  // Per individual, the main stream draws each group's starting genotype, then in walk order one
  // transition draw per locus and one missing draw per marker, then trait 1's noise.
  std::mt19937_64 rng(recipe.seed);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::normal_distribution<double> normal(0.0, recipe.noise);
  const size_t m = cross.position.size();
  Extras extras(recipe, m);
  // One vector per further trait; empty with one trait.
  cross.more.resize(static_cast<size_t>(recipe.traits - 1));
  // With qtlTraits 0 the genes are still walked and take the same draws, but add nothing, so the
  // genotypes match those of the same recipe with a gene.
  const double effect = recipe.qtlTraits >= 1 ? recipe.effect : 0.0;
  // One draw per step: the genotype flips with the population's chance for that distance.
  const auto differ = [&](double cm) { return uniform(rng) < Transition(recipe.population, cm); };
  for (int i = 0; i < recipe.individuals; ++i) {
    const double covariates = extras.Covariates(cross);
    std::vector<int8_t> codes(m), truth(m);
    double mean = 10.0;
    size_t k = 0;
    for (int g = 1; g <= recipe.groups; ++g) {
      // Walk the group's markers and genes in order of position.
      int genotype = uniform(rng) < 0.5 ? 1 : 3;
      // The walk starts at 0 cM; the first marker also sits there, so its step has a zero chance
      // of flipping but still takes a draw.
      double at = 0.0;
      size_t geneNext = 0;
      std::vector<Gene> here;
      for (const Gene& gene : genes) {
        if (gene.group == g) here.push_back(gene);
      }
      // k carries over from the previous group, which works because markers are stored group by
      // group.
      for (; k < m && cross.group[k] == g; ++k) {
        // A gene at exactly a marker's position is passed before that marker, and the marker's
        // step is then 0 cM.
        while (geneNext < here.size() && here[geneNext].position <= cross.position[k]) {
          if (differ(here[geneNext].position - at)) genotype = 4 - genotype;
          at = here[geneNext].position;
          // 4 - genotype swaps 1 and 3; genotype 1 at a gene adds the effect to trait 1's mean.
          if (genotype == 1) mean += effect;
          ++geneNext;
        }
        if (differ(cross.position[k] - at)) genotype = 4 - genotype;
        at = cross.position[k];
        truth[k] = static_cast<int8_t>(genotype);
        // The missing draw is taken for every marker, so changing recipe.missing changes which
        // codes are 0 but not how many draws follow.
        codes[k] = static_cast<int8_t>(uniform(rng) < recipe.missing ? 0 : genotype);
      }
      // Genes after the group's last marker, e.g. in a group whose only marker sits at 0, are
      // still walked so they count in the mean.
      for (; geneNext < here.size(); ++geneNext) {
        if (differ(here[geneNext].position - at)) genotype = 4 - genotype;
        at = here[geneNext].position;
        if (genotype == 1) mean += effect;
      }
    }
    cross.trait.push_back(Rounded(mean + covariates + normal(rng)));
    cross.codes.push_back(std::move(codes));
    extras.MoreTraits(truth, covariates, cross);
  }
  return cross;
}

namespace {

constexpr int FIELD = 8;                   // columns of a trait or covariate field
// 255 / 8 gives 31 fields a line.
constexpr int PER_LINE = LINE / FIELD;     // fields on a line of reals

// The values of individual i's record: its traits, then sex and age less AGE_CENTRE.
std::vector<double> Reals(const Cross& cross, size_t i) {
  // The order must match the data file's column count and the parameter file: the traits, then sex
  // as 0 or 1, then centred age.
  std::vector<double> reals{cross.trait[i]};
  for (const auto& t : cross.more) reals.push_back(t[i]);
  if (!cross.sex.empty()) reals.push_back(cross.sex[i]);
  if (!cross.age.empty()) reals.push_back(cross.age[i] - AGE_CENTRE);
  return reals;
}

std::string Title(Population population) {
  switch (population) {
    case Population::DoubledHaploid: return "synthetic doubled haploids";
    case Population::RilSelfing: return "synthetic recombinant inbred lines by selfing";
    case Population::RilSibMating: return "synthetic recombinant inbred lines by sib mating";
    case Population::Backcross: break;
  }
  return "synthetic backcross";
}

// Repeat counts in the format: 1 gives the bare field "F8.3", 3 gives "3F8.3".
std::string Counted(size_t count, const std::string& field) {
  return count == 1 ? field : std::to_string(count) + field;
}

}  // namespace

// The count line gives individuals, reals per record, markers, and groups taken as the last
// marker's group.
std::string DataFileText(const Cross& cross) {
  const size_t m = cross.position.size();
  const size_t reals = Reals(cross, 0).size();
  // full counts the lines filled with reals before the last line of reals, and last counts the
  // reals on that line, 1 to PER_LINE: 31 reals give 0 and 31, 32 give 1 and 1.
  const size_t full = (reals - 1) / PER_LINE, last = reals - full * PER_LINE;
  char line[64];
  std::string text = Title(cross.population) + "\n";
  std::snprintf(line, sizeof line, "%4zu%4zu%4zu%4d\n", cross.trait.size(), reals, m, cross.group.back());
  text += line;
  // Formats of the group list (25 a line, 5 columns) and position list (10 a line, 9 columns)
  // written below.
  text += "(25I5)\n(10F9.2)\n";
  // Reals in 8 columns, PER_LINE a line; after the last of them a blank, then codes: the
  // rest of that line, then full lines.
  const size_t first = std::min(m, static_cast<size_t>(LINE) - FIELD * last - 1);
  // E.g. 1 real and 100 markers give (F8.3,1X,100I1); 32 reals and 300 markers give
  // (31F8.3/F8.3,1X,246I1/(255I1)), since 255 - 8 - 1 leaves 246 codes on the shared line.
  std::string format = "(";
  if (full == 1) format += Counted(PER_LINE, "F8.3") + "/";
  if (full > 1) format += std::to_string(full) + "(" + Counted(PER_LINE, "F8.3") + "/),";
  format += Counted(last, "F8.3") + ",1X," + std::to_string(first) + "I1" +
            (first == m ? ")" : "/(" + std::to_string(LINE) + "I1))");
  text += format + "\n";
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
    const std::vector<double> values = Reals(cross, i);
    for (size_t r = 0; r < values.size(); ++r) {
      // NA is right-aligned in the field's 8 columns.
      if (std::isnan(values[r])) {
        text += "      NA";
      } else {
        std::snprintf(line, sizeof line, "%8.3f", values[r]);
        text += line;
      }
      // Only full lines of reals end here, so the last reals stay on the line where the blank and
      // codes follow.
      if (r < full * PER_LINE && (r + 1) % PER_LINE == 0) text += "\n";
    }
    text += " ";
    for (size_t k = 0; k < m; ++k) {
      // After the first codes, every LINE codes open a new line; e.g. 246 first and 600 markers
      // give lines of 246, 255 and 99 codes.
      if (k == first || (k > first && (k - first) % LINE == 0)) text += "\n";
      text += static_cast<char>('0' + cross.codes[i][k]);
    }
    text += "\n";
  }
  return text;
}

// The text takes no cross, so its headings say backcross for every population.
std::string ControlFileText() {
  std::string text;
  for (int i = 1; i <= 10; ++i) text += "synthetic backcross, heading line " + std::to_string(i) + "\n";
  return text + "cross.dat\nmodel.prm\ncross.res\n 1\n 0\n";
}

// An empty Cross has no covariates, so this is the nine-parameter model.
std::string ParameterFileText() { return ParameterFileText(Cross{}); }

// The count is 9 plus one per covariate; sex and age give 11, with SEX as parameter 10 and AGE as
// 11, matching the manifest's covariate_parameter numbers and the data file's column order.
std::string ParameterFileText(const Cross& cross) {
  const bool covariates = !cross.sex.empty() || !cross.age.empty();
  std::string text = "Synthetic backcross: single-gene model\n"
                     "Free: mean, effect of the scanned gene (gene 3), residual variance" +
                     std::string(covariates ? ", covariate coefficients" : "") +
                     "\n"
                     "NAME        LNK  2FR   START       STEP        LOWER       UPPER\n";
  char count[8];
  std::snprintf(count, sizeof count, "%3d\n", 9 + (cross.sex.empty() ? 0 : 1) + (cross.age.empty() ? 0 : 1));
  text += count;
  // The last flag is 1 on MEAN, GENE3 and VARIANCE, the parameters the title calls free.
  text +=
      "MEAN          1  0 1     0.00000     0.10000   -10.00000    10.00000\n"
      "GENE1         2  0 0     0.00000     0.10000    -5.00000     5.00000\n"
      "GENE2         3  0 0     0.00000     0.10000    -5.00000     5.00000\n"
      "GENE3         4  0 1     0.00000     0.10000    -5.00000     5.00000\n"
      "GENE1X2       5  0 0     0.00000     0.10000    -5.00000     5.00000\n"
      "GENE2X3       6  0 0     0.00000     0.10000    -5.00000     5.00000\n"
      "GENE1X3       7  0 0     0.00000     0.10000    -5.00000     5.00000\n"
      "GENE1X2X3     8  0 0     0.00000     0.10000    -5.00000     5.00000\n"
      "VARIANCE      9  0 1     1.00000     0.10000     0.00100    10.00000\n";
  int h = 9;
  if (!cross.sex.empty())
    text += "SEX          " + std::to_string(++h) + "  0 1     0.00000     0.10000    -5.00000     5.00000\n";
  if (!cross.age.empty())
    text += "AGE          " + std::to_string(++h) + "  0 1     0.00000     0.01000    -1.00000     1.00000\n";
  return text;
}

namespace {

// The phenotype columns' names: the traits, then the covariates.
std::vector<std::string> PhenotypeNames(const Cross& cross) {
  // One trait is named plain "trait", several are trait1 to traitN; the CSV header and the
  // manifest both use these names.
  std::vector<std::string> names;
  if (cross.more.empty()) {
    names.push_back("trait");
  } else {
    for (size_t t = 1; t <= cross.more.size() + 1; ++t) names.push_back("trait" + std::to_string(t));
  }
  if (!cross.sex.empty()) names.push_back("sex");
  if (!cross.age.empty()) names.push_back("age");
  return names;
}

std::string TraitCell(double v) {
  if (std::isnan(v)) return "NA";
  char cell[32];
  std::snprintf(cell, sizeof cell, "%.3f", v);
  return cell;
}

}  // namespace

// Each marker cell starts with a comma, so the phenotypes - 1 leading commas leave the phenotype
// columns empty in the chromosome and position rows: trait and sex give ",,1,...".
std::string CsvText(const Cross& cross) {
  const size_t m = cross.position.size();
  const std::vector<std::string> phenotypes = PhenotypeNames(cross);
  std::string names, chromosomes(phenotypes.size() - 1, ','), positions(phenotypes.size() - 1, ',');
  for (const auto& name : phenotypes) names += (names.empty() ? "" : ",") + name;
  char cell[32];
  for (size_t k = 0; k < m; ++k) {
    std::snprintf(cell, sizeof cell, ",M%zu", k + 1);
    names += cell;
    std::snprintf(cell, sizeof cell, ",%d", cross.group[k]);
    chromosomes += cell;
    std::snprintf(cell, sizeof cell, ",%.2f", cross.position[k]);
    positions += cell;
  }
  // Code 3 is H in a backcross and B otherwise; any other code but 1 is written as "-".
  const char* other = cross.population == Population::Backcross ? ",H" : ",B";
  std::string text = names + "\n" + chromosomes + "\n" + positions + "\n";
  for (size_t i = 0; i < cross.trait.size(); ++i) {
    text += TraitCell(cross.trait[i]);
    for (const auto& t : cross.more) text += "," + TraitCell(t[i]);
    if (!cross.sex.empty()) text += cross.sex[i] == 0 ? ",f" : ",m";
    if (!cross.age.empty()) text += "," + std::to_string(cross.age[i]);
    for (size_t k = 0; k < m; ++k) {
      const int c = cross.codes[i][k];
      text += c == 1 ? ",A" : c == 3 ? other : ",-";
    }
    text += "\n";
  }
  return text;
}

std::string ManifestText(const Cross& cross) {
  const bool covariates = !cross.sex.empty() || !cross.age.empty();
  // An empty text tells WriteFolder to write no analysis.tsv.
  if (cross.population == Population::Backcross && cross.more.empty() && !covariates) return "";
  FieldTable table;
  table.Add("format", "lodscan analysis folder 1");
  table.Add("source", "cross.csv");
  table.Add("data_file", "cross.dat");
  table.Add("parameter_file", "model.prm");
  table.Add("cross", CrossCode(cross.population));
  table.Add("genotypes", cross.population == Population::Backcross ? "A,H" : "A,B");
  // One chromosome and one label row per group, 1 to the last marker's group.
  for (int g = 1; g <= cross.group.back(); ++g) table.Add("chromosome", g, std::to_string(g));
  for (int g = 1; g <= cross.group.back(); ++g) table.Add("label", g, std::to_string(g));
  table.Add("whole_genome", "TRUE");
  table.Add("transform", "fixed");
  const std::vector<std::string> names = PhenotypeNames(cross);
  const size_t traits = cross.more.size() + 1;
  // Counts the NaN values of trait t, counted from 1.
  const auto missing = [&](size_t t) {
    const std::vector<double>& values = t == 1 ? cross.trait : cross.more[t - 2];
    return std::to_string(std::count_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }));
  };
  for (size_t t = 1; t <= traits; ++t) table.Add("trait", static_cast<int64_t>(t), names[t - 1]);
  for (const char* field : {"trait_scale", "trait_offset"}) {
    for (size_t t = 1; t <= traits; ++t) table.Add(field, static_cast<int64_t>(t), "NA");
  }
  for (size_t t = 1; t <= traits; ++t) table.Add("trait_transform", static_cast<int64_t>(t), "fixed");
  for (size_t t = 1; t <= traits; ++t) table.Add("trait_missing", static_cast<int64_t>(t), missing(t));
  // Covariates follow the traits in the data file's columns; e.g. 3 traits with sex and age number
  // sex 4 and age 5.
  std::vector<std::string> covariateNames(names.begin() + static_cast<long>(traits), names.end());
  for (size_t k = 0; k < covariateNames.size(); ++k)
    table.Add("covariate", static_cast<int64_t>(traits + k + 1), covariateNames[k]);
  for (size_t k = 0; k < covariateNames.size(); ++k)
    table.Add("covariate_parameter", static_cast<int64_t>(traits + k + 1), std::to_string(10 + k));
  for (size_t k = 0; k < covariateNames.size(); ++k)
    table.Add("covariate_kind", static_cast<int64_t>(traits + k + 1),
              covariateNames[k] == "sex" ? "two-level" : "numeric");
  if (!cross.sex.empty()) {
    // Sex, when present, is always the first covariate, at column traits + 1.
    table.Add("covariate_zero", static_cast<int64_t>(traits + 1), "f");
    table.Add("covariate_one", static_cast<int64_t>(traits + 1), "m");
  }
  if (!cross.age.empty())
    table.Add("covariate_centre", static_cast<int64_t>(traits + covariateNames.size()), std::to_string(AGE_CENTRE));
  return table.Text();
}

void WriteFolder(const Cross& cross, const std::string& folder) {
  const auto put = [&](const std::string& name, const std::string& text) {
    // Each file is opened afresh and overwritten; if one fails, the files before it stay written.
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + folder + "/" + name);
  };
  put("cross.dat", DataFileText(cross));
  put("model.prm", ParameterFileText(cross));
  put("lodscan.par", ControlFileText());
  put("cross.csv", CsvText(cross));
  const std::string manifest = ManifestText(cross);
  if (!manifest.empty()) put("analysis.tsv", manifest);
}

}  // namespace lodscan::synthetic
