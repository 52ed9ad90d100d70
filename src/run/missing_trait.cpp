// Individuals without a value of the analysed trait, left out of the run as if the data file did not hold them.
#include "run/missing_trait.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "report/run_end.h"

namespace lodscan {

namespace {

// Copies a whole row of Y, every trait column, and the same row of GENO from row `from` to row
// `to`. Rows are counted from 1.
void MoveRow(RunInputs& in, int32_t from, int32_t to) {
  std::copy(in.Y[from], in.Y[from] + in.Y.cols(), in.Y[to]);
  std::copy(in.GENO[from], in.GENO[from] + in.GENO.cols(), in.GENO[to]);
}

void ZeroRow(RunInputs& in, int32_t i) {
  std::fill(in.Y[i], in.Y[i] + in.Y.cols(), 0.0);
  std::fill(in.GENO[i], in.GENO[i] + in.GENO.cols(), int16_t{0});
}

}  // namespace

// Compacts the rows in place. `kept` never passes `i`, so the row it writes to has already been
// read. Example with 4 rows where row 2 is NaN: row 1 stays, row 2 is skipped, row 3 moves to 2,
// row 4 moves to 3, row 4 is zeroed, NIND becomes 3 and 1 is returned.
int32_t DropMissingTrait(InputSession& session, RunInputs& in) {
  const int32_t n = IndividualsInTable(in);
  // When ITRAIT is outside Y's columns, nothing is removed and NIND stays as it was.
  if (in.ITRAIT < 1 || in.ITRAIT >= in.Y.cols()) return 0;
  int32_t kept = 0;
  for (int32_t i = 1; i <= n; ++i) {
    if (std::isnan(in.Y[i][in.ITRAIT])) continue;
    if (++kept != i) MoveRow(in, i, kept);
  }
  // With no row removed, this returns before NIND is set, so NIND keeps its old value.
  if (kept == n) return 0;
  for (int32_t i = kept + 1; i <= n; ++i) ZeroRow(in, i);
  if (kept == 0) {
    char message[TEXT_LEN + 96];
    std::snprintf(message, sizeof message, " NO INDIVIDUAL HAS A VALUE OF TRAIT %d IN DATA FILE %s",
                  static_cast<int>(in.ITRAIT), session.data.name);
    ERRSTOP(session.out, message);
  }
  in.NIND = kept;
  return n - kept;
}

void RefuseMissingCovariates(InputSession& session, const RunInputs& in) {
  const int32_t n = IndividualsInTable(in);
  if (in.ITRAIT < 1 || in.ITRAIT >= in.Y.cols()) return;
  // Only individuals that have a trait value are checked. Covariate columns outside Y are skipped.
  // The first missing covariate found stops the run, and `i` is the row's place in Y as it is now.
  for (int32_t i = 1; i <= n; ++i) {
    if (std::isnan(in.Y[i][in.ITRAIT])) continue;
    for (int32_t k = 1; k <= in.NCOVAR; ++k) {
      if (in.COVCOL[k] < 1 || in.COVCOL[k] >= in.Y.cols() || !std::isnan(in.Y[i][in.COVCOL[k]])) continue;
      const std::string message = "individual " + std::to_string(i) + " of data file " + session.data.name +
                                  " has a value of trait " + std::to_string(in.ITRAIT) +
                                  " but none (NA) of covariate '" + in.covariateNames[k] + "' (trait column " +
                                  std::to_string(in.COVCOL[k]) + "): every individual analysed needs its covariates";
      ERRSTOP(session.out, message.c_str());
    }
  }
}

}  // namespace lodscan
