// The control file "lodscan.par": file names, trait to analyse and the genes to hold fixed.
#include "input/control_file.h"

#include "input/field_reader.h"
#include "input/open_named_file.h"
#include "report/run_end.h"
#include "core/run_inputs.h"

namespace lodscan {

namespace {

constexpr char CONTROL_NAME[] = "lodscan.par";
// These ten heading lines are read into SCRATCH one after another, each overwriting the last.
constexpr int HEADING_LINES = 10;

// One line read as A255 into a blank-padded TEXT_LEN field.
void ReadText(TextUnit& unit, char* text) { FieldRead(unit, "(A255)", {DestText(text, TEXT_LEN)}); }

}  // namespace

void ReadControlHead(InputSession& session, RunInputs& in) {
  TextUnit& unit = session.control;
  // The name's length without its terminating NUL.
  OpenNamedFile(session, InputRole::Control, CONTROL_NAME, sizeof CONTROL_NAME - 1, unit);
  for (int line = 1; line <= HEADING_LINES; ++line) ReadText(unit, in.SCRATCH);
  ReadText(unit, in.DATAFILE);
  ReadText(unit, in.PARFILE);
  ReadText(unit, in.RESFILE);
  FieldRead(unit, "(I2)", {DestOf(in.ITRAIT)});
}

void ReadFixedGeneCount(InputSession& session, RunInputs& in) {
  FieldRead(session.control, "(I2)", {DestOf(in.NFIX)});
  if (in.NFIX < 0 || in.NFIX > MAX_FIX) ERRSTOP(session.out, "number of genes to fix 0,1 or 2");
}

void ReadFixedGenes(InputSession& session, RunInputs& in) {
  for (int32_t j = 1; j <= in.NFIX; ++j) {
    FieldRead(session.control, "(I3,F8.3)", {DestOf(in.FIXGRP[j]), DestOf(in.FIXPOS[j])});
    // The check needs NGROUP, so the data file must have been read before this.
    if (in.FIXGRP[j] < 1 || in.FIXGRP[j] > in.NGROUP) {
      ERRSTOP(session.out,
              " Groups to fix genes in are incorrect.            Should be from 1 to number of groups");
    }
  }
  // Done here rather than in ReadControlHead because it needs NTRAIT from the data file.
  if (in.ITRAIT > in.NTRAIT || in.ITRAIT < 1) ERRSTOP(session.out, "incorrect number for the trait to analyse");
  UnitClose(session.control);
}

}  // namespace lodscan
