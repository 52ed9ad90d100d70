// The genome scan: a putative gene moved along every group that holds no fixed gene.
#include "run/genome_scan.h"

#include <optional>

#include "report/free_form.h"
#include "report/report_lines.h"
#include "report/run_end.h"
#include "run/scan_cursor.h"

namespace lodscan {

void ReportFitStop(Output& out, FitStop stop) {
  if (stop == FitStop::NoInterval) ERRSTOP(out, "NON REULEZZZ");
  if (stop == FitStop::Overflow) MathError("overflow in the search: a parameter value or step beyond 8-byte reals");
}

namespace {

void ReportPosition(Output& out, const RunInputs& in, int32_t g, double scanpos, const FitOutcome& fit, double LH0) {
  const int32_t marker = MarkerAtOrBefore(in, g, scanpos);
  WritePositionLines(out, {scanpos, marker, scanpos - in.POS[marker], fit.LH, LH0, fit.carried.point.X});
}

}  // namespace

double GenomeScan(Output& out, const RunInputs& in, ScanForm form, int64_t perm, const TraitColumn& y, double LH0,
                  CarriedFit& carried, FitSource& fits, int64_t& positions) {
  double LHMAX = LH0;
  positions = 0;
  if (form == ScanForm::Silent) {
    if (const std::optional<SilentScanOutcome> scan = fits.PassingOverScan(perm, y, carried)) {
      carried = scan->carried;
      if (scan->maxLH > LHMAX) LHMAX = scan->maxLH;
      return LHMAX;
    }
  }
  ScanCursor cursor(in);
  for (ScanCursor::Step step; (step = cursor.Next()) != ScanCursor::Step::End;) {
    if (step == ScanCursor::Step::Group) {
      if (form == ScanForm::Reporting) WriteScanHeader(out, cursor.group(), cursor.start(), cursor.finish());
      continue;
    }
    const FitOutcome fit = fits.PositionFit(perm, positions++, y, cursor.group(), cursor.SCANPOS(), carried);
    ReportFitStop(out, fit.stop);
    carried = fit.carried;
    if (fit.LH > LHMAX) LHMAX = fit.LH;
    if (form == ScanForm::Reporting) ReportPosition(out, in, cursor.group(), cursor.SCANPOS(), fit, LH0);
  }
  return LHMAX;
}

}  // namespace lodscan
