// The silent scans' passing over of positions whose fit provably cannot change the run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/function_ref.h"
#include "core/run_inputs.h"
#include "model/fit_state.h"
#include "model/position_bound.h"
#include "run/fit_steps.h"
#include "run/scan_plan.h"

namespace lodscan {

// The scan's positions in order, and what their bounds need that depends only on the
// genotypes and the map (made once per run).
struct PassOverPlan {
  BoundColumns columns;
  std::vector<ScanPosition> positions;
  std::vector<PositionGroups> groups;  // per position
};

// The most memory the plan's tables may take; a run that needs more fits every position.
inline constexpr std::size_t PASS_OVER_MEMORY = std::size_t{256} << 20;

// The plan, or null when the run's premises do not prove that passing over is safe: the
// exact mode, fixed genes, a parameter count outside 9..30, a coefficient tied to another
// tie, a free parameter whose bounds, start or step is not finite or beyond 1e290, a start
// point that is infeasible or whose value could come near the infeasible one at some
// position, a position in no interval, or tables beyond PASS_OVER_MEMORY.
std::shared_ptr<const PassOverPlan> MakePassOverPlan(const RunInputs& in, LikelihoodMode mode, const ScanPlan& scan);

// Fits the scan positions 0..P-2 of the plan (the last one is fitted apart: it hands on)
// from `from` in descending order of their bounds, and passes over a position once its
// bound lies below `running` or the largest value fitted so far. Returns the largest of
// `running` and the values fitted; none when a fit met a stop or changed the parameter
// count (the premises exclude both; the caller then fits every position in order). In the
// checking mode the positions passed over are fitted too, and the program stops when one
// of them reaches above its bound or above the returned maximum.
// `reached`, when given, is asked once the bounds are formed for a value the scan is known
// to reach (-infinity for none): `running` is raised to it.
std::optional<double> FitRestOfScan(const RunInputs& in, const PassOverPlan& plan, const double* trait,
                                    const CarriedFit& from, double running, FitState& fit,
                                    std::optional<FunctionRef<double()>> reached = std::nullopt);

}  // namespace lodscan
