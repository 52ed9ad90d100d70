// The scan's groups and positions, made once when the scan step is accepted.
#include "run/scan_plan.h"

#include "run/scan_cursor.h"

namespace lodscan {

ScanPlan MakeScanPlan(const RunInputs& in) {
  ScanPlan plan;
  ScanCursor cursor(in);
  for (ScanCursor::Step step; (step = cursor.Next()) != ScanCursor::Step::End;) {
    const auto count = static_cast<int64_t>(plan.positions.size());
    if (step == ScanCursor::Step::Group) {
      plan.groups.push_back({cursor.group(), cursor.start(), cursor.finish(), count, count});
      continue;
    }
    plan.positions.push_back({cursor.group(), cursor.SCANPOS(), MarkerAtOrBefore(in, cursor.group(), cursor.SCANPOS())});
    plan.groups.back().end = count + 1;
  }
  return plan;
}

}  // namespace lodscan
