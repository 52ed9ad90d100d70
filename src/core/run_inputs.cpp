// Group boundaries and tie normalisation of the run inputs.
#include "core/run_inputs.h"

#include <algorithm>

namespace lodscan {

// Gives the tables their starting sizes so that an instance can be indexed before the data file's
// counts are known; the data file's reader sizes them again from its counts.
RunInputs::RunInputs() { SizeTables(*this, START_IND, MAX_TRAIT, START_MARK); }

void SizeTables(RunInputs& in, int32_t nind, int32_t ntrait, int32_t nmark) {
  nind = std::max(nind, 0);
  nmark = std::max(nmark, 0);
  // Row and column 0 go unused, hence the +1; the trait columns never drop below MAX_TRAIT, so
  // ntrait 3 gives 11 columns (0..10).
  in.Y.Size(nind + 1, std::max(ntrait, MAX_TRAIT) + 1);
  in.GENO.Size(nind + 1, nmark + 1);
  in.LG.assign(static_cast<std::size_t>(nmark) + 1, 0);
  in.POS.assign(static_cast<std::size_t>(nmark) + 1, 0.0);
  // GRPEND(0..NGROUP), and GRPEND(1) even without markers.
  in.GRPEND.assign(static_cast<std::size_t>(nmark) + 2, 0);
}

void BuildGroupEnds(RunInputs& in) {
  in.GRPEND[0] = 0;
  in.GRPEND[1] = 1;
  int32_t c = 1;
  // Clamped to LG's entries so that an NMARK beyond the sized tables reads no label past LG, and
  // c+1 stays within GRPEND's nmark+2 entries.
  const int32_t nmark = std::min(in.NMARK, static_cast<int32_t>(in.LG.size()) - 1);
  // Each equal neighbour extends the current group and each change opens the next one: LG 1,1,2
  // gives GRPEND[1] 2, then GRPEND[2] 3, and c ends at 2.
  for (int32_t k = 1; k <= nmark - 1; ++k) {
    if (in.LG[k + 1] == in.LG[k]) {
      in.GRPEND[c] = static_cast<int16_t>(in.GRPEND[c] + 1);
    } else {
      in.GRPEND[c + 1] = static_cast<int16_t>(in.GRPEND[c] + 1);
      ++c;
    }
  }
  // CheckGroupCount compares this with NGROUP.
  in.groupsFound = c;
}

void NormaliseTies(RunInputs& in) {
  const int32_t n = ParametersInTable(in.NPAR);
  in.NFREE_FILE = 0;
  in.NFREE_TIED = 0;
  for (int32_t h = 1; h <= n; ++h) {
    if (in.LINK[h] == -h) in.LINK[h] = h;
    // A LINK of 0, or one outside -n..n, leaves the parameter untied, so it keeps its FREE flag.
    const bool tied = in.LINK[h] != h && in.LINK[h] != 0 && in.LINK[h] <= n && in.LINK[h] >= -n;
    in.FREEFIT[h] = tied ? 0 : in.FREE[h];
    // NFREE_FILE sums the flags as given, and NFREE_TIED sums them after the ties.
    in.NFREE_FILE += in.FREE[h];
    in.NFREE_TIED += in.FREEFIT[h];
  }
}

int32_t ParametersInTable(int32_t npar) {
  if (npar <= 0) return 0;
  return npar < IMAX_PARAMETERS ? npar : IMAX_PARAMETERS;
}

int32_t IndividualsInTable(const RunInputs& in) {
  if (in.NIND <= 0) return 0;
  // Row 0 is unused, so a table of r rows holds r-1 individuals.
  const int32_t rows = std::min(in.Y.rows(), in.GENO.rows()) - 1;
  return in.NIND < rows ? in.NIND : rows;
}

}  // namespace lodscan
