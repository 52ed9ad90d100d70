// A permutation test cut into contiguous slices that are made apart and put together in order.
#pragma once

#include <cstdint>
#include <vector>

#include "core/function_ref.h"
#include "permute/permutation_test.h"

namespace lodscan {

// Slice k of n over `permutations` permutations: floor((k-1)P/n)+1 .. floor(kP/n) (empty
// when first > last, as when there are more slices than permutations). 1 <= k <= n.
struct SliceBounds {
  int64_t first = 1;
  int64_t last = 0;
};
SliceBounds SliceOf(int64_t k, int64_t n, int64_t permutations);

// What a slice made: its permutations, the fit its first refit started from, the fit its last
// permutation handed on (both the start when it made none), and its outcomes in order; an
// outcome with a stop is its last, and the slice ends there.
struct SliceResult {
  int64_t first = 1;
  int64_t last = 0;
  CarriedFit start{};
  CarriedFit end{};
  std::vector<PermutationOutcome> outcomes;
};

// What the refit of permutation `first` starts from, made without the permutations before
// it: `real` (what the real data's scan handed on) when first is 1; else what permutation
// first-1 hands on on the premise that the parameter count stayed real's until then (one
// extra fit: PermutationTest::HandedOn from `real`). `origin`: the stream before
// permutation 1's draws.
CarriedFit SliceStart(PermutationTest& test, int32_t trait, RandomStream origin, const CarriedFit& real,
                      int64_t first);

// Makes permutations first..last of `trait` from SliceStart.
SliceResult MakeSlice(PermutationTest& test, int32_t trait, RandomStream origin, const CarriedFit& real,
                      int64_t first, int64_t last);

// Puts slices together in order, handing every outcome of permutations 1.. to `take` as an
// unsplit run makes it. The slices follow one another (each one's first is the last before
// it plus one, the first starts at 1). A slice is taken as it is when it started from what the
// slice before it handed on, bit for bit (it was made on the premise that the parameter count
// stays the real data's, and the premise held); else it and the slices after it that do not
// start from what is then handed on are made again here, in order, from the fit handed on.
// Ends after an outcome with a stop. Returns the slices made again.
int64_t ChainSlices(PermutationTest& test, int32_t trait, RandomStream origin, const CarriedFit& real,
                    const std::vector<SliceResult>& slices, FunctionRef<void(const PermutationOutcome&)> take);

}  // namespace lodscan
