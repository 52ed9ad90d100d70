// The part of a CSV cross that goes into an analysis: traits, covariates, chosen markers, kept individuals.
#pragma once

#include <string>
#include <vector>

#include "import/cross_type.h"

namespace lodscan::import {

struct Marker {
  std::string name;
  int column = 0;         // CSV column, from 1
  double position = 0.0;  // cM, as the CSV gives it
  int decimals = 0;       // decimals the position text shows
  long missing = 0;       // kept individuals not typed at this marker
};

// A linkage group: the markers of one chromosome, in file order.
struct Group {
  std::string chromosome;
  int first = 0;  // index of its first marker in Cross::markers
  int count = 0;
  bool gathered = false;  // its markers were not neighbours in the file
};

// A phenotype column analysed as a trait.
struct Trait {
  std::string name;
  int column = 0;    // CSV column, from 1
  int decimals = 0;  // most decimals among its values in the kept individuals
  long missing = 0;  // kept individuals without a value of it
};

enum class CovariateKind { Numeric, TwoLevel };

// A phenotype column kept as an additive covariate: a two-level one is written 0 for the
// level met first in the file and 1 for the other; a numeric one as its value less
// `centre`, the mean of its values rounded to the decimals they show.
struct Covariate {
  std::string name;
  int column = 0;  // CSV column, from 1
  CovariateKind kind = CovariateKind::Numeric;
  std::string zero, one;  // two-level: the levels written 0 and 1
  double centre = 0.0;    // numeric: subtracted from each value
  int decimals = 0;       // decimals of the values written
  std::vector<std::string> firstMet;  // the first FIRST_MET values of the column in file order, every row's
};

// Values of a covariate's column noted in file order: enough to order two levels.
inline constexpr size_t FIRST_MET = 8;

struct Individual {
  long line = 0;                    // CSV line of its row
  std::vector<double> traits;       // one per Cross::traits, as the CSV gives them; NaN when missing
  std::vector<std::string> levels;  // one per Cross::covariates: the cell as the CSV gives it, trimmed
  std::vector<double> covariates;   // one per Cross::covariates: the value written
  std::vector<int> codes;           // 0, 1 or 3 for each marker of Cross::markers
};

// The X chromosome, which the model of a cross without sex cannot take.
inline bool IsXChromosome(const std::string& name) { return name == "X" || name == "x"; }

struct Cross {
  std::string file;  // the CSV as named on the command line
  CrossType type = CrossType::Backcross;
  std::vector<Trait> traits;            // in the order asked; the data file's columns 1..T
  std::string traitChoice;              // how the traits were taken, for the summary
  std::vector<Covariate> covariates;    // the data file's columns T+1..T+C
  std::vector<Marker> markers;          // group by group
  std::vector<Group> groups;            // chromosomes in the order of their first marker
  std::vector<Individual> individuals;  // those kept, in file order
  long leftOut = 0;                     // individuals without a trait value (of any trait, when several)
  long leftOutCovariate = 0;            // individuals with a trait value but without a value of a covariate
  std::vector<std::string> leftOutChromosomes;  // of the CSV, not taken, in the order of their first marker
  bool wholeGenome = true;                      // every chromosome the model can take was taken
  std::string code1, code3;                     // the genotype codes read as genotype 1 and genotype 3
  std::vector<std::string> warnings;
  std::string intercross;  // the warning of an intercross forced through as two genotypes, also among `warnings`
  std::vector<std::string> changes;  // what was done to co-located markers that disagree

  // The trait's values in the kept individuals, NaN where missing.
  std::vector<double> TraitValues(size_t t) const {
    std::vector<double> values;
    values.reserve(individuals.size());
    for (const auto& i : individuals) values.push_back(i.traits[t]);
    return values;
  }
};

}  // namespace lodscan::import
