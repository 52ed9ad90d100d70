// The two questions of a run: the scan step and the number of permutations.
#include "run/console_answers.h"

#include <cmath>
#include <limits>

#include "input/free_form_reader.h"
#include "report/free_form.h"
#include "report/report_lines.h"
#include "report/run_end.h"
#include "run/scan_cursor.h"
#include "run/scan_position_count.h"

namespace lodscan {

namespace {

// The largest magnitude a scan position can take: positions run from a group's first
// marker to its last.
double LargestScanMagnitude(const RunInputs& in) {
  double largest = 0.0;
  ForEachScannedGroup(in, [&](int32_t, double start, double finish) {
    largest = std::fmax(largest, std::fmax(std::fabs(start), std::fabs(finish)));
  });
  return largest;
}

}  // namespace

bool ScanStepMovesScan(const RunInputs& in, double step) {
  if (!(step > 0.0)) return false;
  // A step of at least one unit in the last place of the largest position moves every
  // position, since the spacing of 8-byte reals only shrinks toward 0.
  const double largest = LargestScanMagnitude(in);
  const double spacing = std::nextafter(largest, std::numeric_limits<double>::infinity()) - largest;
  return step >= spacing;
}

void AskScanStep(InputSession& session, std::optional<double> given, RunInputs& in) {
  Output& out = session.out;
  for (;;) {
    WriteStepPrompt(out);
    out.Flush();
    if (given) {
      in.SCANSTEP = *given;
    } else {
      FreeFormRead(session.keyboard, in.SCANSTEP);
      out.AnswerRead();
    }
    bool refused = true;
    if (!ScanStepMovesScan(in, in.SCANSTEP)) {
      WriteFreeForm(out, Channel::Console, {Text(" THE STEP MUST BE ABOVE 0 AND LARGE ENOUGH TO MOVE THE SCAN")});
    } else {
      refused = RefuseTooManyPositions(out, in, in.SCANSTEP);
    }
    if (!refused) return;
    if (given) BareStop(out, EXIT_COMMAND_LINE);
  }
}

int32_t AskPermutations(InputSession& session, std::optional<int32_t> given) {
  Output& out = session.out;
  int32_t nperm = 0;
  for (;;) {
    WritePermutationPrompt(out);
    out.Flush();
    if (given) {
      nperm = *given;
    } else {
      FreeFormRead(session.keyboard, nperm);
      out.AnswerRead();
    }
    if (nperm >= 0) return nperm;
    WriteFreeForm(out, Channel::Console, {Text(" THE NUMBER OF PERMUTATIONS MUST NOT BE NEGATIVE")});
    if (given) BareStop(out, EXIT_COMMAND_LINE);
  }
}

}  // namespace lodscan
