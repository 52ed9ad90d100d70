// A run of the traits of a --traits list: each analysed as its own run would, their tables written at the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/field_table.h"
#include "core/run_inputs.h"
#include "input/input_session.h"
#include "run/run_options.h"
#include "run/trait_analysis.h"
#include "run/trait_tables.h"

namespace lodscan {

// The trait columns of the list in options.traits, resolved against the data file and the
// folder manifest (`all`: its `trait` rows' columns, never its covariates). A list that names
// a column the data file lacks stops the run with a message naming it.
std::vector<int32_t> ListedTraitColumns(InputSession& session, const RunInputs& in, const std::string& list,
                                        const std::optional<FieldTable>& manifest);

// A trait's name: the manifest's `trait` row of its column, else trait_T.
std::string TraitName(const std::optional<FieldTable>& manifest, int32_t t);

// The tables of a run as its traits are analysed, in column order: each trait's peak rows
// at or above minLod (made when the trait is added, its profile then let go) and its
// permutation maxima (8 bytes per trait and permutation, held to the end: the table's rows
// are the permutations).
class StudyTables {
 public:
  StudyTables(const RunInputs& in, const std::string& dataName, const ScanPlan& plan, double minLod);

  void Add(int32_t t, const std::string& name, const TraitFindings& findings);

  // Writes NAME.peaks.tsv, and NAME.maxima.tsv when a trait had permutations, each whole,
  // NAME the result file's name without its extension.
  void Write(const std::string& result) const;

 private:
  const ScanPlan& plan_;
  const double minLod_;
  PeakNames names_;
  std::string peaks_;
  std::vector<std::string> traits_;
  std::vector<std::vector<double>> maxima_;
};

// A run of two or more traits, from the input files as read (trait columns untouched): the
// step asked once, the permutations asked once (none with fixed genes), the run record
// opened with the traits' rows, then each trait analysed on its own individuals as the
// one-trait run of that trait would (its result file NAME.trait-T.res and effects table
// NAME.trait-T.effects.tsv with --profiles), and the tables written whole at the end.
void RunTraits(InputSession& session, const RunOptions& options, RunInputs& in, const std::vector<int32_t>& columns,
               const std::optional<FieldTable>& manifest, int threads);

}  // namespace lodscan
