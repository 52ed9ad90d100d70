// The genome scan: a putative gene moved along every group that holds no fixed gene.
#include "run/genome_scan.h"

#include "model/likelihood.h"
#include "model/qtl_probability.h"
#include "optimize/maximize.h"
#include "report/report_lines.h"
#include "run/run_state.h"

namespace lodscan {

namespace {

// Every position starts from the parameter file's start point; FREE and LINK keep what
// the likelihood's ties made of them.
void RestoreStartPoint() {
  for (int32_t h = 1; h <= RS.NPAR; ++h) {
    RS.X[h] = RS.XSAVE[h];
    RS.STEP[h] = RS.STEPSAVE[h];
  }
  RS.ITER = 0;
}

void FitPosition(int32_t g) {
  RestoreStartPoint();
  PlaceGeneSlots(g);
  FillQtlProbabilities();
  Maximize(RS.NPAR, EPSGAIN, CONTRACT, RELTOL, MAXCYCLE, LogLikelihood);
  LogLikelihood(RS.LH);
  if (RS.LH > RS.LHMAX) RS.LHMAX = RS.LH;
}

void ReportPosition(int32_t g) {
  const int32_t k = MarkerAtOrBefore(g) + 1;
  const double dist = RS.SCANPOS - RS.POS[k - 1];
  WritePositionLines(k - 1, dist);
}

void ScanGroup(int32_t g, ScanForm form) {
  const double start = RS.POS[RS.GRPEND[g - 1] + 1];
  const double finish = RS.POS[RS.GRPEND[g]];
  RS.SCANPOS = start;
  if (form == ScanForm::Reporting) WriteScanHeader(g, start, finish);
  RS.LINKED = 1;
  if (finish < start) return;
  do {
    FitPosition(g);
    if (form == ScanForm::Reporting) ReportPosition(g);
  } while (AdvanceScanPosition(finish));
}

}  // namespace

bool HoldsFixedGene(int32_t g) {
  for (int32_t j = 1; j <= RS.NFIX && j <= MAX_FIX; ++j) {
    if (RS.FIXGRP[j] == g) return true;
  }
  return false;
}

void PlaceGeneSlots(int32_t g) {
  for (int32_t s = 1; s <= NSLOT; ++s) {
    RS.QGRP[s] = g;
    RS.QPOS[s] = RS.SCANPOS;
  }
  for (int32_t j = 1; j <= RS.NFIX && j <= MAX_FIX; ++j) {
    RS.QGRP[j] = RS.FIXGRP[j];
    RS.QPOS[j] = RS.FIXPOS[j];
  }
}

bool AdvanceScanPosition(double finish) {
  const long double sum = static_cast<long double>(RS.SCANPOS) + static_cast<long double>(RS.SCANSTEP);
  RS.SCANPOS = static_cast<double>(sum);
  return sum <= static_cast<long double>(finish);
}

int32_t MarkerAtOrBefore(int32_t g) {
  int32_t k = RS.GRPEND[g - 1] + 1;
  while (k <= RS.GRPEND[g] && RS.POS[k] <= RS.SCANPOS) ++k;
  return k - 1;
}

void GenomeScan(ScanForm form) {
  for (int32_t g = 1; g <= RS.NGROUP; ++g) {
    if (!HoldsFixedGene(g)) ScanGroup(g, form);
  }
}

}  // namespace lodscan
