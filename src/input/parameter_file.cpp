// The parameter file: the model's parameters with start values, steps, bounds, flags and ties.
#include "input/parameter_file.h"

#include <cmath>
#include <cstdio>

#include "input/field_reader.h"
#include "input/free_flag_check.h"
#include "input/open_named_file.h"
#include "report/free_form.h"
#include "report/run_end.h"
#include "core/run_inputs.h"

namespace lodscan {

namespace {

constexpr int HEADING_LINES = 3;

void CheckParameterCount(InputSession& session, const RunInputs& in) {
  if (in.NPAR > IMAX_PARAMETERS) {
    WriteFreeForm(session.out, Channel::Console, {Text(" MAXIMAL NUMBER OF PARAMETERS EXCEEDED")});
    WriteFreeForm(session.out, Channel::Console, {Text(" CHANGE IMAX_PARAMETERS")});
    BareStop(session.out);
  }
  // The model reads the variance from parameter 9: fewer parameters leave it undefined.
  if (in.NPAR < VARIANCE_PARAMETER) {
    char message[TEXT_LEN + 96];
    std::snprintf(message, sizeof message,
                  " NUMBER OF PARAMETERS %d IN FILE %s: THE MODEL NEEDS 9 TO 30", static_cast<int>(in.NPAR),
                  session.parameters.name);
    ERRSTOP(session.out, message);
  }
}

void ReadParameterLine(TextUnit& unit, RunInputs& in, int32_t h) {
  FieldRead(unit, "(A12,2I3,I2,4E12.5)",
            {DestText(in.PNAME[h], PNAME_LEN), DestOf(in.LINK[h]), DestOf(in.LINK2[h]), DestOf(in.FREE[h]),
             DestOf(in.X[h]), DestOf(in.STEP[h]), DestOf(in.GL[h]), DestOf(in.GR[h])});
  in.XSAVE[h] = in.X[h];
  in.STEPSAVE[h] = in.STEP[h];
}

void CheckBounds(InputSession& session, const RunInputs& in, int32_t h) {
  if (StartOutOfBounds(in, h)) {
    WriteFreeForm(session.out, Channel::Console,
                  {Text(" PARAMETER "), Text(in.PNAME[h], PNAME_LEN), Text(" OUT OF BOUNDARY")});
    BareStop(session.out);
  }
  if (in.GR[h] <= in.GL[h]) {
    WriteFreeForm(session.out, Channel::Console, {Text(" GR<=GL, PARAMETER "), Text(in.PNAME[h], PNAME_LEN)});
    BareStop(session.out);
  }
}

// A tie must name a parameter of the file: h, -h, or another k with 1 <= |k| <= NPAR.
void CheckTie(InputSession& session, const RunInputs& in, int32_t h) {
  const int32_t link = in.LINK[h];
  if (link == 0 || link > in.NPAR || link < -in.NPAR) {
    char message[TEXT_LEN + 96];
    std::snprintf(message, sizeof message, " PARAMETER %.12s: TIE %d NAMES NO PARAMETER OF FILE %s",
                  in.PNAME[h], static_cast<int>(link), session.parameters.name);
    ERRSTOP(session.out, message);
  }
}

// The variance's start value, through its tie when it has one.
double StartVariance(const RunInputs& in) {
  const int32_t link = in.LINK[VARIANCE_PARAMETER];
  if (link == VARIANCE_PARAMETER || link == -VARIANCE_PARAMETER) return in.X[VARIANCE_PARAMETER];
  return link > 0 ? in.X[link] : -in.X[-link];
}

// The normal density needs a positive variance: a start at or below 0 could never be fitted.
void CheckVariance(InputSession& session, const RunInputs& in) {
  if (StartVariance(in) <= 0.0) {
    char message[TEXT_LEN + 96];
    std::snprintf(message, sizeof message, " PARAMETER %.12s: THE VARIANCE MUST START ABOVE 0 (FILE %s)",
                  in.PNAME[VARIANCE_PARAMETER], session.parameters.name);
    ERRSTOP(session.out, message);
  }
}

// Bounds so far apart that their range overflows an 8-byte real are a floating-point error.
void ApplyDefaultSteps(RunInputs& in) {
  for (int32_t h = 1; h <= in.NPAR; ++h) {
    if (in.STEP[h] == 0.0) {
      const double range = in.GR[h] - in.GL[h];
      in.STEP[h] = range * DEFAULT_STEP_FACTOR;
      if (!std::isfinite(in.STEP[h])) {
        char description[96];
        std::snprintf(description, sizeof description, "overflow in the default step of parameter %.12s",
                      in.PNAME[h]);
        MathError(description);
      }
    }
  }
}

}  // namespace

bool StartOutOfBounds(const RunInputs& in, int32_t h) {
  const double x = in.X[h];
  const bool isFree = in.FREE[h] != 0;
  return x > in.GR[h] || (x == in.GR[h] && isFree) || x < in.GL[h] || (x == in.GL[h] && isFree);
}

void ReadParameterFile(InputSession& session, RunInputs& in) {
  TextUnit& unit = session.parameters;
  OpenNamedFile(session, InputRole::Parameters, in.PARFILE, TEXT_LEN, unit);
  for (int line = 1; line <= HEADING_LINES; ++line) {
    FieldRead(unit, "(A255)", {DestText(in.SCRATCH, TEXT_LEN)});
  }
  FieldRead(unit, "(I3)", {DestOf(in.NPAR)});
  CheckParameterCount(session, in);
  for (int32_t h = 1; h <= in.NPAR; ++h) {
    ReadParameterLine(unit, in, h);
    CheckBounds(session, in, h);
    CheckTie(session, in, h);
    CheckFreeFlag(session.out, in.PNAME[h], in.FREE[h], unit.lineNo, unit.name);
  }
  UnitClose(unit);
  CheckVariance(session, in);
  ApplyDefaultSteps(in);
  NormaliseTies(in);
}

}  // namespace lodscan
