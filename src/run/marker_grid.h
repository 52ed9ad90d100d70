// The scan's positions on the marker grid: the steps of a group and every marker's place.
#pragma once

#include <cstdint>
#include <vector>

#include "core/run_inputs.h"

namespace lodscan {

// A grid point this close to a marker (in cM) is moved onto it: two positions so close
// would give the same LOD twice.
inline constexpr double MARKER_SNAP_CM = 0.005;

// The places of group g's markers that lie from start to finish (its first and last
// marker's positions), ascending, each place once; none when finish < start.
std::vector<double> MarkerPlaces(const RunInputs& in, int32_t g, double start, double finish);

// The index of the marker nearest to grid point p within MARKER_SNAP_CM (the lower of two
// as near); markers.size() when none is. `next` is the index of the first marker at or
// above the previous grid point (0 at a group's start): grid points come in ascending
// order, and it moves on with them.
std::size_t MarkerNear(double p, const std::vector<double>& markers, std::size_t& next);

// A group's positions on the marker grid: its grid points (ascending), each one near a
// marker moved onto it, and every marker place; in ascending order, each once.
std::vector<double> GroupPositionsWithMarkers(const std::vector<double>& grid, const std::vector<double>& markers);

// How many positions a group gets on the marker grid, from its first and last marker's
// positions, the step and its marker places, counted by walking its grid; stops counting
// grid points at `cap`.
int64_t GroupCountWithMarkers(double start, double finish, double step, const std::vector<double>& markers,
                              int64_t cap);

}  // namespace lodscan
