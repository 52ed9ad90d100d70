// The main line of a run: inputs, trait transformation, fits, scan and permutation test.
#include "run/run_sequence.h"

#include <cstdio>

#include "input/control_file.h"
#include "input/data_file.h"
#include "input/open_named_file.h"
#include "input/parameter_file.h"
#include "model/likelihood.h"
#include "optimize/maximize.h"
#include "permute/shuffle.h"
#include "report/console.h"
#include "report/report_lines.h"
#include "run/console_answers.h"
#include "run/genome_scan.h"
#include "run/run_end.h"
#include "run/run_state.h"
#include "run/trait_transform.h"

namespace lodscan {

namespace {

void ReadInputs() {
  ReadControlHead();
  ReadDataFile();
  BuildGroupEnds();
  CheckGroupCount();
  ReadParameterFile();
  RS.ITER = 0;
  ReadFixedGenes();
}

void OpenResult() {
  char name[TEXT_LEN + 1];
  std::FILE* file = OpenResultFile(UNIT_RESULT, RS.RESFILE, TEXT_LEN, name);
  ResultAttach(file, name);
}

// The no-QTL model fitted from the current X, STEP and ITER; its value goes to LH0.
void FitWithoutQtl() {
  RS.LINKED = 0;
  Maximize(RS.NPAR, EPSGAIN, CONTRACT, RELTOL, MAXCYCLE, LogLikelihood);
  LogLikelihood(RS.LH0);
}

void SavePhenotypes() {
  for (int32_t i = 1; i <= RS.NIND; ++i) {
    for (int32_t t = 1; t <= MAX_TRAIT; ++t) RS.YSAVE[i][t] = RS.Y[i][t];
  }
}

void RestorePhenotypes() {
  for (int32_t i = 1; i <= RS.NIND; ++i) {
    for (int32_t t = 1; t <= MAX_TRAIT; ++t) RS.Y[i][t] = RS.YSAVE[i][t];
  }
}

// Each permutation refits the no-QTL model from where the last fit left X, STEP and
// ITER, and scans silently; its maximum LOD is the permutation's line.
void PermutationTest() {
  AskPermutations();
  if (RS.NPERM <= 0) return;
  SavePhenotypes();
  for (int64_t p = 1; p <= RS.NPERM; ++p) {
    RS.IPERM = static_cast<int32_t>(p);
    ShufflePhenotypes();
    FitWithoutQtl();
    WriteNullFitConsoleLine();
    RS.LHMAX = RS.LH0;
    GenomeScan(ScanForm::Silent);
    WritePermutationLine();
  }
  RestorePhenotypes();
}

void Run() {
  ReadInputs();
  TransformTrait();
  AskScanStep();
  OpenResult();
  FitWithoutQtl();
  WriteNullFitConsoleLine();
  WriteNullFitResultLine();
  RS.LHMAX = RS.LH0;
  GenomeScan(ScanForm::Reporting);
  WriteMaximumLine();
  if (RS.NFIX == 0) PermutationTest();
  ResultClose();
}

}  // namespace

int RunProgram(int argc, char** argv) {
  ResetRunState();
  SetFileNameArguments(argc, argv);
  int status = 0;
  try {
    Run();
  } catch (const RunEnd& end) {
    status = end.status;
    // Lines written before an early end stay in the result file.
    try {
      if (ResultIsOpen()) ResultClose();
    } catch (const RunEnd& closing) {
      if (status == 0) status = closing.status;
    }
  }
  ConsoleFlush();
  return status;
}

}  // namespace lodscan
