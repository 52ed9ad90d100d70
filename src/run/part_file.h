// A part of a permutation test split over jobs: the file NAME.part-K-of-N, written by one part and read by the merge.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/field_table.h"
#include "permute/slices.h"

namespace lodscan {

// The part's file beside the result file: the result file's name without its extension, then
// ".part-K-of-N" ("out/x.res" gives "out/x.part-2-of-8").
std::string PartFileName(const std::string& result, int64_t k, int64_t n);

// A fit handed on as text that reads back to the same bits: the count, the cycle count, then
// every value and step as the 16 hex digits of its 8 bytes.
std::string CarriedFitText(const CarriedFit& fit);
bool ReadCarriedFit(const std::string& text, CarriedFit& fit);

// A slice as text that reads back to the same bits, every outcome with what it handed on:
// what a rank hands to the first rank.
std::string SliceText(const SliceResult& slice);
bool ReadSliceText(const std::string& text, SliceResult& slice);

// Writes a part's file as the slice is made, each row flushed: first the run record's rows
// of what it was made from, then `part` K, `parts` N, `first`, `last`, `start_count` and
// `start_fit`; then for each permutation k `line` (its result-file line), `lh0` and `lhmax`
// (round-trip text) and, for an outcome that met a stop, `stop`; then `end_count`, `end_fit`
// and `complete` TRUE last. A part that stops early (a kill) has no `complete` row. A write
// that fails ends the run with a WRITE report naming the file.
class PartWriter {
 public:
  PartWriter(const std::string& name, const FieldTable& record, int64_t k, int64_t n, const SliceResult& start);
  ~PartWriter();
  PartWriter(const PartWriter&) = delete;
  PartWriter& operator=(const PartWriter&) = delete;

  void Add(const PermutationOutcome& o);
  void Finish(const CarriedFit& end);

 private:
  void Put(const std::string& field, int64_t index, const std::string& value);
  std::string name_;
  std::FILE* file_ = nullptr;
};

// Reads every part of the run whose result file is `result` (the files NAME.part-K-of-N in
// its folder) and gives their slices in order. `record`: this run's record rows, which every
// part's must equal (the same inputs by their checksums, step, grid, positions, permutations,
// seed, trait, fixed genes). Throws RunEnd (exit status 1) naming the part for: no part at
// all, a part of a split into another number of parts (two parts of one slice), a missing
// part, a part of other inputs or options, an incomplete part (no `complete` row) and a part
// that does not read as one.
std::vector<SliceResult> ReadParts(const std::string& result, const FieldTable& record, int64_t permutations);

}  // namespace lodscan
