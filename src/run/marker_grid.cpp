// The scan's positions on the marker grid: the steps of a group and every marker's place.
#include "run/marker_grid.h"

#include <algorithm>

#include "run/scan_cursor.h"

namespace lodscan {

std::vector<double> MarkerPlaces(const RunInputs& in, int32_t g, double start, double finish) {
  std::vector<double> places;
  if (finish < start) return places;
  for (int32_t k = in.GRPEND[g - 1] + 1; k <= in.GRPEND[g]; ++k) {
    if (start <= in.POS[k] && in.POS[k] <= finish) places.push_back(in.POS[k]);
  }
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  return places;
}

std::size_t MarkerNear(double p, const std::vector<double>& markers, std::size_t& next) {
  while (next < markers.size() && markers[next] < p) ++next;
  std::size_t nearest = markers.size();
  double distance = MARKER_SNAP_CM;
  if (next > 0 && p - markers[next - 1] <= distance) {
    nearest = next - 1;
    distance = p - markers[next - 1];
  }
  // The marker above takes p only when it is nearer: the lower of two as near wins.
  const bool belowFound = nearest != markers.size();
  if (next < markers.size() && (belowFound ? markers[next] - p < distance : markers[next] - p <= distance)) {
    nearest = next;
  }
  return nearest;
}

std::vector<double> GroupPositionsWithMarkers(const std::vector<double>& grid, const std::vector<double>& markers) {
  std::vector<double> positions;
  positions.reserve(grid.size() + markers.size());
  std::size_t next = 0;
  for (double p : grid) {
    const std::size_t k = MarkerNear(p, markers, next);
    positions.push_back(k < markers.size() ? markers[k] : p);
  }
  positions.insert(positions.end(), markers.begin(), markers.end());
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  return positions;
}

int64_t GroupCountWithMarkers(double start, double finish, double step, const std::vector<double>& markers,
                              int64_t cap) {
  if (finish < start) return 0;
  // Every marker place is a position; so is every grid point that no marker takes over
  // (such points lie apart from each other and from every marker).
  auto count = static_cast<int64_t>(markers.size());
  std::size_t next = 0;
  double p = start;
  for (int64_t points = 1;; ++points) {
    if (MarkerNear(p, markers, next) == markers.size()) ++count;
    if (points >= cap || !AdvanceScanPosition(p, step, finish)) break;
  }
  return count;
}

}  // namespace lodscan
