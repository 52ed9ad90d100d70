// Reading a cross in the common CSV layout into the part that goes into an analysis.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/cross.h"
#include "import/csv_reader.h"

namespace lodscan::import {

// How the trait reaches the program: as measured (written so that the program's fixed
// transformation gives it back standardised), or as the CSV gives it, for the program to transform.
enum class TraitTransform { None, Fixed };

// What becomes of markers of one chromosome lying close together whose calls disagree:
// warned of and kept (Warn), made one marker (Merge), or the best-typed kept (Best).
enum class ColocatedAction { Warn, Merge, Best };

// Markers this close (cM) or closer are co-located.
inline constexpr double DEFAULT_NEAR = 0.01;

// What the command line chooses.
struct CrossChoices {
  std::string trait;                               // phenotype name; empty: the default (default_trait.h)
  std::vector<std::string> chromosomes;            // empty: all
  std::string code1;                               // genotype coded 1; empty: recognised from the file
  std::string code3;                               // genotype coded 3 (genotype_codes.h)
  std::vector<std::string> missing = {"-", "NA"};  // an empty cell is missing too
  TraitTransform transform = TraitTransform::None;
  double near = DEFAULT_NEAR;                      // cM, 0 or more
  ColocatedAction colocated = ColocatedAction::Warn;
};

// Row 1: the phenotype names, then the marker names. Row 2: blank in the phenotype
// columns, then each marker's chromosome. Row 3: blank, then each marker's position in
// cM. Then one row per individual: phenotypes, then genotypes. Everything is checked
// against the program's limits; the first fault ends the import with its place. `text` is
// the whole file as read (at most maxBytes and one more byte), `file` its name for messages.
// Without a trait named, the text is read twice: once for the default trait, once for the cross.
Cross ReadCross(std::string_view text, const std::string& file, const CrossChoices& choices,
                std::uint64_t maxBytes = MAX_CSV_BYTES);

}  // namespace lodscan::import
