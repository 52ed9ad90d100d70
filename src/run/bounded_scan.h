// The real data's scan of one trait of many, fitting only the groups whose bounds let their peak reach the least LOD.
#pragma once

#include <cstdint>
#include <vector>

#include "core/run_inputs.h"
#include "model/fit_steps.h"
#include "permute/pass_over.h"
#include "permute/trait_column.h"

namespace lodscan {

// The LOD a group's bounds must let it reach, as written (five decimals rounded half up), for
// its positions to be fitted: every position's bound below LH0 + minLod - LOD_MARGIN shows
// that the group's peak is written below minLod.
inline constexpr double LOD_MARGIN = 1e-5;

// The scan of the plan's positions for trait y whose no-QTL fit gave LH0 and handed on
// `carried`: the bounds of y at every position from one product; a group (positions
// [first, end) of `groupEnds`' runs) is fitted whole when one of its positions' bounds
// reaches LH0 + minLod - LOD_MARGIN, else passed over (its values -infinity in LH); the last
// position is always fitted, and `carried` becomes what it hands on. The fits start from
// `carried` (a position fit depends on what it is handed only through the parameter count,
// which the plan's premises keep). False when a fit met a stop or changed the parameter count:
// the caller then scans every position in order, as the one-trait run does. In the checking
// mode the positions passed over are fitted too, and the program stops when one of them
// reaches above its bound or its group's peak would be written at or above minLod.
// `passed`, when given, counts the groups passed over. `least`, when given, holds y's bounds
// at the plan's positions as BoundsOfTraits made them with this plan; else they are made here.
bool BoundedScan(const RunInputs& in, const PassOverPlan& plan, const std::vector<int64_t>& groupEnds,
                 const TraitColumn& y, double LH0, double minLod, LikelihoodMode mode, CarriedFit& carried,
                 std::vector<double>& LH, int64_t* passed = nullptr, const float* least = nullptr);

}  // namespace lodscan
