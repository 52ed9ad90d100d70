// Counting the positions a scan step gives over the groups to be scanned, without fitting.
#include "run/scan_position_count.h"

#include <cmath>
#include <cstdio>

#include "report/free_form.h"
#include "run/marker_grid.h"
#include "run/scan_cursor.h"

namespace lodscan {

namespace {

// Far more sums than a group can need under twice the limit: a guard, never reached.
constexpr int64_t SUMS_CAP = 8 * MAX_SCAN_POSITIONS;

// (finish - start) / step + 1, whole positions; 0 when the group gets none.
long double GroupEstimate(double start, double finish, double step) {
  if (finish < start) return 0.0L;
  const long double length = static_cast<long double>(finish) - static_cast<long double>(start);
  return std::floor(length / static_cast<long double>(step)) + 1.0L;
}

int64_t ToCount(long double n) {
  constexpr long double LARGEST = 9.0e18L;  // below the largest 64-bit integer
  return n < LARGEST ? static_cast<int64_t>(n) : static_cast<int64_t>(LARGEST);
}

}  // namespace

int64_t GroupPositionsBySums(double start, double finish, double step, int64_t cap) {
  if (finish < start) return 0;
  int64_t n = 1;
  double pos = start;
  while (n < cap) {
    if (!AdvanceScanPosition(pos, step, finish)) return n;
    ++n;
  }
  return cap;
}

int64_t ScanPositionCount(const RunInputs& in, double step) {
  const bool markers = in.grid == ScanGrid::Markers;
  long double estimate = 0.0L;
  ForEachScannedGroup(in, [&](int32_t g, double start, double finish) {
    estimate += GroupEstimate(start, finish, step);
    if (markers) estimate += static_cast<long double>(MarkerPlaces(in, g, start, finish).size());
  });
  if (!(estimate <= 2.0L * MAX_SCAN_POSITIONS)) return ToCount(estimate);
  int64_t count = 0;
  ForEachScannedGroup(in, [&](int32_t g, double start, double finish) {
    count += markers ? GroupCountWithMarkers(start, finish, step, MarkerPlaces(in, g, start, finish), SUMS_CAP)
                     : GroupPositionsBySums(start, finish, step, SUMS_CAP);
  });
  return count;
}

bool RefuseTooManyPositions(Output& out, const RunInputs& in, double step) {
  const int64_t count = ScanPositionCount(in, step);
  if (count <= MAX_SCAN_POSITIONS) return false;
  char message[128];
  std::snprintf(message, sizeof message, " THE STEP GIVES %lld SCAN POSITIONS; AT MOST %lld ARE ALLOWED",
                static_cast<long long>(count), static_cast<long long>(MAX_SCAN_POSITIONS));
  WriteFreeForm(out, Channel::Console, {Text(message)});
  return true;
}

}  // namespace lodscan
