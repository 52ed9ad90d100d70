// The genome scan: a putative gene moved along every group that holds no fixed gene.
#pragma once

#include <cstdint>
#include <vector>

#include "core/run_inputs.h"
#include "report/console.h"
#include "run/fit_source.h"
#include "run/scan_peaks.h"
#include "run/scan_plan.h"
#include "permute/trait_column.h"

namespace lodscan {

// A stop that a fit met ends the run here, with its own report.
void ReportFitStop(Output& out, FitStop stop);

// Fits the model at every scan position of the plan (every group without a fixed gene),
// the fits taken from `fits` in order, writes a header per group and the position lines, and
// returns the largest log10 likelihood of the scan, LH0 when no position exceeds it.
// `carried` goes in as what the fit before the scan handed on and comes out as what the
// scan's last fit hands on. `peaks`, when given, takes every position's LOD and so finds
// each group's peak; `values`, when given, takes every position's log10 likelihood in scan
// order. (The permutation test's silent scans are its own: permute/permutation_test.h.)
double GenomeScan(Output& out, const RunInputs& in, const ScanPlan& plan, const TraitColumn& y, double LH0,
                  CarriedFit& carried, FitSource& fits, ScanPeaks* peaks = nullptr,
                  std::vector<double>* values = nullptr);

}  // namespace lodscan
