// The genome scan: a putative gene moved along every group that holds no fixed gene.
#include "run/genome_scan.h"

#include "report/free_form.h"
#include "report/report_lines.h"
#include "report/run_end.h"

namespace lodscan {

// Any other stop returns here, and the caller goes on with the fit's outcome.
void ReportFitStop(Output& out, FitStop stop) {
  if (stop == FitStop::NoInterval) ERRSTOP(out, "NON REULEZZZ");
  if (stop == FitStop::Overflow) MathError("overflow in the search: a parameter value or step beyond 8-byte reals");
}

namespace {

// The third value is the scan position's distance past its marker, scanpos minus POS[marker].
void ReportPosition(Output& out, const RunInputs& in, const ScanPosition& at, const FitOutcome& fit, double LH0) {
  WritePositionLines(out, {at.scanpos, at.marker, at.scanpos - in.POS[at.marker], fit.LH, LH0, fit.carried.point.X});
}

}  // namespace

double GenomeScan(Output& out, const RunInputs& in, const ScanPlan& plan, const TraitColumn& y, double LH0,
                  CarriedFit& carried, FitSource& fits, ScanPeaks* peaks, std::vector<double>* values) {
  // Starting at LH0 keeps the result at or above the no-QTL likelihood.
  double LHMAX = LH0;
  for (const ScanGroup& group : plan.groups) {
    WriteScanHeader(out, group.g, group.start, group.finish);
    for (int64_t k = group.first; k < group.end; ++k) {
      const ScanPosition& at = plan.positions[static_cast<std::size_t>(k)];
      // Fits are asked for by the plan's global index k in scan order, because each starts from
      // what the fit before it carried.
      const FitOutcome fit = fits.PositionFit(k, y, at.g, at.scanpos, carried);
      ReportFitStop(out, fit.stop);
      // The stop is checked first, so only a fit that may go on hands its outcome to the next
      // position.
      carried = fit.carried;
      if (fit.LH > LHMAX) LHMAX = fit.LH;
      ReportPosition(out, in, at, fit, LH0);
      // The LOD is the difference of log10 likelihoods: 12.5 against LH0 10.0 gives 2.5.
      if (peaks != nullptr) peaks->Add(at.g, at.scanpos, fit.LH - LH0);
      if (values != nullptr) values->push_back(fit.LH);
    }
  }
  return LHMAX;
}

}  // namespace lodscan
