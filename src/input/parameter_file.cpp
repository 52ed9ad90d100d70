// The parameter file: the model's parameters with start values, steps, bounds, flags and ties.
#include "input/parameter_file.h"

#include <cmath>
#include <cstdio>

#include "input/field_reader.h"
#include "input/free_flag_check.h"
#include "input/open_named_file.h"
#include "report/free_form.h"
#include "run/run_end.h"
#include "run/run_state.h"

namespace lodscan {

namespace {

TextUnit parameterUnit;

constexpr int HEADING_LINES = 3;

void CheckParameterCount() {
  if (RS.NPAR > IMAX_PARAMETERS) {
    WriteFreeForm(Channel::Console, {Text(" MAXIMAL NUMBER OF PARAMETERS EXCEEDED")});
    WriteFreeForm(Channel::Console, {Text(" CHANGE IMAX_PARAMETERS")});
    BareStop();
  }
  // The model reads the variance from parameter 9: fewer parameters leave it undefined.
  if (RS.NPAR < VARIANCE_PARAMETER) {
    char message[TEXT_LEN + 96];
    std::snprintf(message, sizeof message,
                  " NUMBER OF PARAMETERS %d IN FILE %s: THE MODEL NEEDS 9 TO 30", static_cast<int>(RS.NPAR),
                  parameterUnit.name);
    ERRSTOP(message);
  }
}

void ReadParameterLine(int32_t h) {
  FieldRead(parameterUnit, "(A12,2I3,I2,4E12.5)",
            {DestText(RS.PNAME[h], PNAME_LEN), DestOf(RS.LINK[h]), DestOf(RS.LINK2[h]), DestOf(RS.FREE[h]),
             DestOf(RS.X[h]), DestOf(RS.STEP[h]), DestOf(RS.GL[h]), DestOf(RS.GR[h])});
  RS.XSAVE[h] = RS.X[h];
  RS.STEPSAVE[h] = RS.STEP[h];
}

void CheckBounds(int32_t h) {
  if (StartOutOfBounds(h)) {
    WriteFreeForm(Channel::Console, {Text(" PARAMETER "), Text(RS.PNAME[h], PNAME_LEN), Text(" OUT OF BOUNDARY")});
    BareStop();
  }
  if (RS.GR[h] <= RS.GL[h]) {
    WriteFreeForm(Channel::Console, {Text(" GR<=GL, PARAMETER "), Text(RS.PNAME[h], PNAME_LEN)});
    BareStop();
  }
}

// A tie must name a parameter of the file: h, -h, or another k with 1 <= |k| <= NPAR.
void CheckTie(int32_t h) {
  const int32_t link = RS.LINK[h];
  if (link == 0 || link > RS.NPAR || link < -RS.NPAR) {
    char message[TEXT_LEN + 96];
    std::snprintf(message, sizeof message, " PARAMETER %.12s: TIE %d NAMES NO PARAMETER OF FILE %s",
                  RS.PNAME[h], static_cast<int>(link), parameterUnit.name);
    ERRSTOP(message);
  }
}

// The variance's start value, through its tie when it has one.
double StartVariance() {
  const int32_t link = RS.LINK[VARIANCE_PARAMETER];
  if (link == VARIANCE_PARAMETER || link == -VARIANCE_PARAMETER) return RS.X[VARIANCE_PARAMETER];
  return link > 0 ? RS.X[link] : -RS.X[-link];
}

// The normal density needs a positive variance: a start at or below 0 could never be fitted.
void CheckVariance() {
  if (StartVariance() <= 0.0) {
    char message[TEXT_LEN + 96];
    std::snprintf(message, sizeof message, " PARAMETER %.12s: THE VARIANCE MUST START ABOVE 0 (FILE %s)",
                  RS.PNAME[VARIANCE_PARAMETER], parameterUnit.name);
    ERRSTOP(message);
  }
}

// Bounds so far apart that their range overflows an 8-byte real are a floating-point error.
void ApplyDefaultSteps() {
  for (int32_t h = 1; h <= RS.NPAR; ++h) {
    if (RS.STEP[h] == 0.0) {
      const double range = RS.GR[h] - RS.GL[h];
      RS.STEP[h] = range * DEFAULT_STEP_FACTOR;
      if (!std::isfinite(RS.STEP[h])) {
        char description[96];
        std::snprintf(description, sizeof description, "overflow in the default step of parameter %.12s",
                      RS.PNAME[h]);
        MathError(description);
      }
    }
  }
}

}  // namespace

bool StartOutOfBounds(int32_t h) {
  const double x = RS.X[h];
  const bool isFree = RS.FREE[h] != 0;
  return x > RS.GR[h] || (x == RS.GR[h] && isFree) || x < RS.GL[h] || (x == RS.GL[h] && isFree);
}

void ReadParameterFile() {
  OpenNamedFile(UNIT_PARAMETERS, RS.PARFILE, TEXT_LEN, parameterUnit);
  for (int line = 1; line <= HEADING_LINES; ++line) {
    FieldRead(parameterUnit, "(A255)", {DestText(RS.SCRATCH, TEXT_LEN)});
  }
  FieldRead(parameterUnit, "(I3)", {DestOf(RS.NPAR)});
  CheckParameterCount();
  for (int32_t h = 1; h <= RS.NPAR; ++h) {
    ReadParameterLine(h);
    CheckBounds(h);
    CheckTie(h);
    CheckFreeFlag(RS.PNAME[h], RS.FREE[h], parameterUnit.lineNo, parameterUnit.name);
  }
  UnitClose(parameterUnit);
  CheckVariance();
  ApplyDefaultSteps();
}

}  // namespace lodscan
