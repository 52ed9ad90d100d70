// Probability that an individual carries genotype 1 at a putative gene, from flanking markers.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/run_inputs.h"
#include "model/fit_state.h"

namespace lodscan {

// Probability that individual ind has genotype 1 at position p (cM) of group g; none when
// p lies in no interval of g (the "NON REULEZZZ" stop of the run).
std::optional<double> QtlGenotypeProbability(const RunInputs& in, int32_t ind, int32_t g, double p);

// PQ(s, i) for i = 1..NIND and s = 1..3, from the fit's gene slots. False, with the
// probabilities filled so far, when a slot lies in no interval of its group.
bool FillQtlProbabilities(const RunInputs& in, FitState& fit);

// What GroupsAtScanPosition keeps from one call to the next: the classes of individuals by
// their flanking markers in the interval of the last call (the positions of one interval
// share them), and its tables.
struct ScanGrouping {
  struct Flanks {
    int32_t left;  // the nearest informative marker at or below the interval (0: none)
    int16_t leftCode;
    int32_t right;  // the nearest informative marker above it (0: none)
    int16_t rightCode;
  };
  int32_t g = 0;
  int32_t k = 0;               // the interval classified (0: none yet)
  std::vector<uint16_t> cls;   // per individual 1..n: its class
  std::vector<Flanks> flanks;  // per class, in the order of first members
  std::vector<int32_t> classSize;
  std::vector<uint64_t> keys;  // an open-addressed table of the classes
  std::vector<int32_t> ids;
  std::vector<uint16_t> classGroup;
  std::vector<double> fraction;  // per marker, as FillQtlProbabilities forms them
  std::vector<uint8_t> formed;
};

// The individuals' groups at scan position p of group g in a run without fixed genes, where
// every gene slot holds the probability FillQtlProbabilities gives it: group(1..n) by the
// bits of that probability, numbered in the order of first members, the probability of
// each group (the same bits) and its size. False when p lies in no interval of g. Called for
// the scan's positions in order, the individuals are classed once per marker interval.
bool GroupsAtScanPosition(const RunInputs& in, int32_t g, double p, ScanGrouping& grouping,
                          std::vector<uint16_t>& group, std::vector<double>& prob, std::vector<int32_t>& size);

}  // namespace lodscan
