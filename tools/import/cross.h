// The part of a CSV cross that goes into an analysis: one trait, the chosen markers, the kept individuals.
#pragma once

#include <string>
#include <vector>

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

struct Individual {
  long line = 0;           // CSV line of its row
  double trait = 0.0;      // as the CSV gives it
  std::vector<int> codes;  // 0, 1 or 3 for each marker of Cross::markers
};

// The X chromosome, which the model of a backcross without sex cannot take.
inline bool IsXChromosome(const std::string& name) { return name == "X" || name == "x"; }

struct Cross {
  std::string file;  // the CSV as named on the command line
  std::string traitName;
  std::string traitChoice;              // how the trait was taken, for the summary
  int traitDecimals = 0;                // most decimals among the kept trait values
  std::vector<Marker> markers;          // group by group
  std::vector<Group> groups;            // chromosomes in the order of their first marker
  std::vector<Individual> individuals;  // those with a trait value, in file order
  long leftOut = 0;                     // individuals without a trait value
  std::vector<std::string> leftOutChromosomes;  // of the CSV, not taken, in the order of their first marker
  bool wholeGenome = true;                      // every chromosome the model can take was taken
  std::string code1, code3;                     // the genotype codes read as genotype 1 and genotype 3
  std::vector<std::string> warnings;
  std::vector<std::string> changes;  // what was done to co-located markers that disagree
};

}  // namespace lodscan::import
