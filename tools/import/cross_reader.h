// Reading a cross in the common CSV layout into the part that goes into an analysis.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/cross.h"
#include "import/cross_type.h"
#include "import/csv_reader.h"

namespace lodscan::import {

// How the traits reach the program: as measured (written so that the program's fixed
// transformation gives them back standardised), as the CSV gives them, for the program to
// transform (one trait only), as their log10 or as rank-based inverse normal scores (both
// then written as measured ones are).
enum class TraitTransform { None, Fixed, Log, Rank };

// none, fixed, log or rank.
std::string TransformWord(TraitTransform transform);

// What becomes of markers of one chromosome lying close together whose calls disagree:
// warned of and kept (Warn), made one marker (Merge), or the best-typed kept (Best).
enum class ColocatedAction { Warn, Merge, Best };

// Markers this close (cM) or closer are co-located.
inline constexpr double DEFAULT_NEAR = 0.01;

// At most this many covariates: their coefficients are parameters 10 to 30 of the parameter file.
inline constexpr int MAX_COVARIATES = 21;

// What the command line chooses.
struct CrossChoices {
  std::vector<std::string> traits;                 // phenotype names; empty: the default (default_trait.h)
  bool allTraits = false;                          // --trait all
  std::vector<std::string> covariates;             // phenotype names
  CrossType cross = CrossType::Backcross;
  std::vector<std::string> chromosomes;            // empty: all
  std::string code1;                               // genotype coded 1; empty: recognised from the file
  std::string code3;                               // genotype coded 3 (genotype_codes.h)
  std::vector<std::string> missing = {"-", "NA"};  // an empty cell is missing too
  TraitTransform transform = TraitTransform::None;
  double near = DEFAULT_NEAR;                      // cM, 0 or more
  ColocatedAction colocated = ColocatedAction::Warn;

  bool TraitNamed() const { return !traits.empty(); }
};

// Row 1: the phenotype names, then the marker names. Row 2: blank in the phenotype
// columns, then each marker's chromosome. Row 3: blank, then each marker's position in
// cM. Then one row per individual: phenotypes, then genotypes. Everything is checked
// against the program's limits; the first fault ends the import with its place. `text` is
// the whole file as read (at most maxBytes and one more byte), `file` its name for messages.
// Without a trait named (or with --trait all), the text is read twice: once for the default
// traits, once for the cross.
Cross ReadCross(std::string_view text, const std::string& file, const CrossChoices& choices,
                std::uint64_t maxBytes = MAX_CSV_BYTES);

}  // namespace lodscan::import
