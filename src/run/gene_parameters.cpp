// The parameters of the model's genes, and a parameter table changed for a while and put back.
#include "run/gene_parameters.h"

#include <algorithm>

namespace lodscan {

namespace {

// The slots of each interaction, 5 to 8.
bool InteractionHasSlot(int32_t h, int32_t slot) {
  // Interaction 8 spans all three slots, so the default answers yes; the one caller here passes
  // only h from 5 to 8.
  switch (h) {
    case 5: return slot == 1 || slot == 2;
    case 6: return slot == 2 || slot == 3;
    case 7: return slot == 1 || slot == 3;
    default: return true;
  }
}

// Taking the arrays by reference to their exact size makes a table of another length a compile
// error; index 0 is copied too.
template <class T>
void Copy(const T (&from)[IMAX_PARAMETERS + 1], T (&to)[IMAX_PARAMETERS + 1]) {
  std::copy(std::begin(from), std::end(from), std::begin(to));
}

}  // namespace

// For example, nfix 1 gives effects 3 and 4, then 5, 6, 7 and 8; nfix 2 gives 4, 6, 7 and 8 (5
// holds only slots 1 and 2); nfix 3 gives none.
std::vector<int32_t> ScanningGeneParameters(int32_t nfix) {
  std::vector<int32_t> parameters;
  for (int32_t s = nfix + 1; s <= NSLOT; ++s) parameters.push_back(EffectOf(s));
  for (int32_t h = FIRST_INTERACTION; h <= LAST_INTERACTION; ++h) {
    for (int32_t s = nfix + 1; s <= NSLOT; ++s) {
      if (InteractionHasSlot(h, s)) {
        parameters.push_back(h);
        // An interaction enters once, however many of the scanning gene's slots it holds.
        break;
      }
    }
  }
  return parameters;
}

void HoldParameter(RunInputs& in, int32_t h, double value) {
  in.LINK[h] = h;
  in.FREE[h] = 0;
  in.X[h] = value;
  in.XSAVE[h] = value;
}

void FreeParameter(RunInputs& in, int32_t h, double start) {
  // The tie and both start values come from HoldParameter; only the free flag and the step from
  // STEPSAVE differ.
  HoldParameter(in, h, start);
  in.FREE[h] = 1;
  in.STEP[h] = in.STEPSAVE[h];
}

// Only these five tables and the two counts are taken; STEP and every other field are left as the
// caller changes them.
SavedParameterTable::SavedParameterTable(RunInputs& in)
    : in_(in), NFREE_FILE_(in.NFREE_FILE), NFREE_TIED_(in.NFREE_TIED) {
  Copy(in.LINK, LINK_);
  Copy(in.FREE, FREE_);
  Copy(in.FREEFIT, FREEFIT_);
  Copy(in.X, X_);
  Copy(in.XSAVE, XSAVE_);
}

// Being a destructor, this also puts the table back when an exception leaves the scope that holds
// the object.
SavedParameterTable::~SavedParameterTable() {
  Copy(LINK_, in_.LINK);
  Copy(FREE_, in_.FREE);
  Copy(FREEFIT_, in_.FREEFIT);
  Copy(X_, in_.X);
  Copy(XSAVE_, in_.XSAVE);
  in_.NFREE_FILE = NFREE_FILE_;
  in_.NFREE_TIED = NFREE_TIED_;
}

}  // namespace lodscan
