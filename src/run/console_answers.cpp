// The two questions of a run: the scan step and the number of permutations.
#include "run/console_answers.h"

#include <cmath>
#include <limits>

#include "input/free_form_reader.h"
#include "report/console.h"
#include "report/free_form.h"
#include "report/report_lines.h"
#include "run/genome_scan.h"
#include "run/run_state.h"
#include "run/scan_position_count.h"

namespace lodscan {

namespace {

// The largest magnitude a scan position can take: positions run from a group's first
// marker to its last.
double LargestScanMagnitude() {
  double largest = 0.0;
  for (int32_t g = 1; g <= RS.NGROUP; ++g) {
    if (HoldsFixedGene(g)) continue;
    largest = std::fmax(largest, std::fabs(RS.POS[RS.GRPEND[g - 1] + 1]));
    largest = std::fmax(largest, std::fabs(RS.POS[RS.GRPEND[g]]));
  }
  return largest;
}

}  // namespace

bool ScanStepMovesScan(double step) {
  if (!(step > 0.0)) return false;
  // A step of at least one unit in the last place of the largest position moves every
  // position, since the spacing of 8-byte reals only shrinks toward 0.
  const double largest = LargestScanMagnitude();
  const double spacing = std::nextafter(largest, std::numeric_limits<double>::infinity()) - largest;
  return step >= spacing;
}

void AskScanStep() {
  for (;;) {
    WriteStepPrompt();
    ConsoleFlush();
    FreeFormRead(ConsoleInput(), RS.SCANSTEP);
    ConsoleAnswerRead();
    if (!ScanStepMovesScan(RS.SCANSTEP)) {
      WriteFreeForm(Channel::Console, {Text(" THE STEP MUST BE ABOVE 0 AND LARGE ENOUGH TO MOVE THE SCAN")});
    } else if (!RefuseTooManyPositions(RS.SCANSTEP)) {
      return;
    }
  }
}

void AskPermutations() {
  WritePermutationPrompt();
  ConsoleFlush();
  FreeFormRead(ConsoleInput(), RS.NPERM);
  ConsoleAnswerRead();
}

}  // namespace lodscan
