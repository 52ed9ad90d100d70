// A permutation test cut into contiguous slices that are made apart and put together in order.
#include "permute/slices.h"

namespace lodscan {

namespace {

bool Stopped(const PermutationOutcome& o) { return o.refitStop != FitStop::None || o.scanStop != FitStop::None; }

}  // namespace

SliceBounds SliceOf(int64_t k, int64_t n, int64_t permutations) {
  // (k-1)P and kP stay within 64 bits for every count a run can ask (P < 2^31, n < 2^31).
  return {(k - 1) * permutations / n + 1, k * permutations / n};
}

CarriedFit SliceStart(PermutationTest& test, int32_t trait, RandomStream origin, const CarriedFit& real,
                      int64_t first) {
  return first > 1 ? test.HandedOn(first - 1, trait, origin, real) : real;
}

SliceResult MakeSlice(PermutationTest& test, int32_t trait, RandomStream origin, const CarriedFit& real,
                      int64_t first, int64_t last) {
  SliceResult slice;
  slice.first = first;
  slice.last = last;
  slice.start = SliceStart(test, trait, origin, real, first);
  slice.end = slice.start;
  if (last < first) return slice;
  const RandomStream stream = StreamBefore(origin, first, test.Draws());
  test.Run({first, last, trait, stream, slice.start}, [&](const PermutationOutcome& o) {
    slice.outcomes.push_back(o);
    slice.end = o.carried;
  });
  return slice;
}

int64_t ChainSlices(PermutationTest& test, int32_t trait, RandomStream origin, const CarriedFit& real,
                    const std::vector<SliceResult>& slices, FunctionRef<void(const PermutationOutcome&)> take) {
  CarriedFit carried = real;
  int64_t madeAgain = 0;
  bool stopped = false;
  for (const SliceResult& slice : slices) {
    if (stopped) break;
    if (slice.last < slice.first) continue;
    if (SameCarriedFit(slice.start, carried)) {
      for (const PermutationOutcome& o : slice.outcomes) {
        take(o);
        if (Stopped(o)) return madeAgain;
      }
      carried = slice.end;
      continue;
    }
    ++madeAgain;
    // The stream before this slice's first permutation: n draws per permutation before it.
    const PermutationRange range{slice.first, slice.last, trait, StreamBefore(origin, slice.first, test.Draws()),
                                 carried};
    test.Run(range, [&](const PermutationOutcome& o) {
      carried = o.carried;
      stopped = stopped || Stopped(o);
      take(o);
    });
  }
  return madeAgain;
}

}  // namespace lodscan
