// Markers of one chromosome lying close together whose calls disagree: found, told, and kept, merged or thinned.
#pragma once

#include "import/cross.h"
#include "import/cross_reader.h"

namespace lodscan::import {

// Co-located markers: two markers of one chromosome at most choices.near cM apart (with an
// allowance for the rounding of positions read from their decimals) whose calls disagree in
// some individuals (both typed, different genotypes). The program's search gives such a
// place probabilities that depend on which of the two it meets first. A cluster is the
// markers linked by such pairs, a chain included: a close to b and b close to c, each pair
// disagreeing, make one cluster even when a and c lie further apart.
//   Warn: one warning per pair, by name, with the number of individuals in disagreement;
//   every marker kept.
//   Merge: each cluster becomes one marker, its first in file order (name and position):
//   an individual's call is the one its typed markers in the cluster agree on, missing when
//   they disagree or none is typed.
//   Best: the markers of a cluster are taken from the best typed down (ties: the first in
//   file order); each is kept unless it disagrees with a marker already kept, the others
//   are dropped. A cluster whose markers all disagree with each other keeps its best-typed.
// Merge and Best tell each cluster among the cross's changes, with the pairs. Runs on the
// codes resolved to 0, 1 and 3; the missing counts of the markers left are counted anew.
void ResolveColocated(const CrossChoices& choices, Cross& cross);

}  // namespace lodscan::import
