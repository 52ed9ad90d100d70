// The fits the worker pool makes, one type per kind, and the slot each outcome lands in.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

#include "run/fit_steps.h"
#include "run/pass_over.h"
#include "run/trait_column.h"

namespace lodscan {

// Where a fit's outcome lands; done once the outcome is there. A no-QTL refit also keeps
// the start it was fitted from.
struct FitSlot {
  FitOutcome outcome{};
  CarriedFit from{};
  std::optional<double> rest;  // rest of a scan: the largest value of its positions other than the last
  bool done = false;
  bool awaited = false;  // someone waits for it: its worker wakes the waiters when it is done
};

// A permutation's no-QTL refit, started from the outcome of the fit `after` (it waits for
// that fit), with nfree free flags to reach.
struct RefitJob {
  std::shared_ptr<const TraitColumn> column;
  std::shared_ptr<FitSlot> after;
  int64_t nfree = 0;
  std::shared_ptr<FitSlot> slot;
};

// The fit at scan position (g, scanpos) from the parameter count that `from` carries.
struct PositionJob {
  std::shared_ptr<const TraitColumn> column;
  int32_t g = 0;
  double scanpos = 0.0;
  CarriedFit from{};
  std::shared_ptr<FitSlot> slot;
};

// A silent scan's positions other than its last, passing over those the plan's bounds
// allow (FitRestOfScan). `last` is the slot of the scan's last position, queued just
// before: when its fit is done by the time the bounds are formed, its value lets more
// positions go (the job never waits for it).
struct RestOfScanJob {
  std::shared_ptr<const TraitColumn> column;
  CarriedFit from{};
  std::shared_ptr<const PassOverPlan> plan;
  std::shared_ptr<FitSlot> last;
  std::shared_ptr<FitSlot> slot;
};

using FitJob = std::variant<RefitJob, PositionJob, RestOfScanJob>;

}  // namespace lodscan
