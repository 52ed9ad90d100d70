// The parameters of the model's genes, and a parameter table changed for a while and put back.
#pragma once

#include <cstdint>
#include <vector>

#include "core/run_inputs.h"

namespace lodscan {

// The effect of the gene in slot s is parameter 1 + s; the interactions are parameters 5
// (slots 1 and 2), 6 (2 and 3), 7 (1 and 3) and 8 (all three).
inline constexpr int32_t FIRST_INTERACTION = 5;
inline constexpr int32_t LAST_INTERACTION = 8;
inline constexpr int32_t EffectOf(int32_t slot) { return 1 + slot; }

// With nfix fixed genes the scanning gene takes the slots nfix + 1 .. 3: its effects there
// and every interaction with one of its slots, ascending.
std::vector<int32_t> ScanningGeneParameters(int32_t nfix);

// Holds parameter h at `value`: its own tie, not free, starting there in every fit.
void HoldParameter(RunInputs& in, int32_t h, double value);

// Frees parameter h from `start`: its own tie, free, starting there in every fit with the
// parameter file's step.
void FreeParameter(RunInputs& in, int32_t h, double start);

// The parameter table's ties, flags and start values, taken and put back: a fit on a
// changed table leaves the run's table as it was.
class SavedParameterTable {
 public:
  explicit SavedParameterTable(RunInputs& in);
  ~SavedParameterTable();
  SavedParameterTable(const SavedParameterTable&) = delete;
  SavedParameterTable& operator=(const SavedParameterTable&) = delete;

 private:
  RunInputs& in_;
  int32_t LINK_[IMAX_PARAMETERS + 1];
  int32_t FREE_[IMAX_PARAMETERS + 1];
  int32_t FREEFIT_[IMAX_PARAMETERS + 1];
  double X_[IMAX_PARAMETERS + 1];
  double XSAVE_[IMAX_PARAMETERS + 1];
  int64_t NFREE_FILE_;
  int64_t NFREE_TIED_;
};

}  // namespace lodscan
