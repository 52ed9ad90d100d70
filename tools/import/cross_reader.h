// Reading a cross in the common CSV layout into the part that goes into an analysis.
#pragma once

#include <string>
#include <vector>

#include "import/cross.h"
#include "import/csv_reader.h"

namespace lodscan::import {

// How the trait reaches the program: as measured (written so that the program's fixed
// transformation gives it back standardised), or as the CSV gives it, for the program to transform.
enum class TraitTransform { None, Fixed };

// What the command line chooses.
struct CrossChoices {
  std::string trait;                               // phenotype name; empty: the first phenotype
  std::vector<std::string> chromosomes;            // empty: all
  std::string code1;                               // genotype coded 1; empty: recognised from the file
  std::string code3;                               // genotype coded 3 (genotype_codes.h)
  std::vector<std::string> missing = {"-", "NA"};  // an empty cell is missing too
  TraitTransform transform = TraitTransform::None;
};

// Row 1: the phenotype names, then the marker names. Row 2: blank in the phenotype
// columns, then each marker's chromosome. Row 3: blank, then each marker's position in
// cM. Then one row per individual: phenotypes, then genotypes. Everything is checked
// against the program's limits; the first fault ends the import with its place.
Cross ReadCross(CsvReader& csv, const CrossChoices& choices);

}  // namespace lodscan::import
