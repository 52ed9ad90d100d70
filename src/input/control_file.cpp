// The control file "lodscan.par": file names, trait to analyse and the genes to hold fixed.
#include "input/control_file.h"

#include "input/field_reader.h"
#include "input/open_named_file.h"
#include "run/run_end.h"
#include "run/run_state.h"

namespace lodscan {

namespace {

TextUnit controlUnit;

constexpr char CONTROL_NAME[] = "lodscan.par";
constexpr int HEADING_LINES = 10;

void ReadText(char* text) { FieldRead(controlUnit, "(A255)", {DestText(text, TEXT_LEN)}); }

}  // namespace

void ReadControlHead() {
  OpenNamedFile(UNIT_CONTROL, CONTROL_NAME, sizeof CONTROL_NAME - 1, controlUnit);
  for (int line = 1; line <= HEADING_LINES; ++line) ReadText(RS.SCRATCH);
  ReadText(RS.DATAFILE);
  ReadText(RS.PARFILE);
  ReadText(RS.RESFILE);
  FieldRead(controlUnit, "(I2)", {DestOf(RS.ITRAIT)});
  FieldRead(controlUnit, "(I2)", {DestOf(RS.NFIX)});
  if (RS.NFIX < 0 || RS.NFIX > MAX_FIX) ERRSTOP("number of genes to fix 0,1 or 2");
}

void ReadFixedGenes() {
  for (int32_t j = 1; j <= RS.NFIX; ++j) {
    FieldRead(controlUnit, "(I3,F8.3)", {DestOf(RS.FIXGRP[j]), DestOf(RS.FIXPOS[j])});
    if (RS.FIXGRP[j] < 1 || RS.FIXGRP[j] > RS.NGROUP) {
      ERRSTOP(" Groups to fix genes in are incorrect.            Should be from 1 to number of groups");
    }
  }
  if (RS.ITRAIT > RS.NTRAIT || RS.ITRAIT < 1) ERRSTOP("incorrect number for the trait to analyse");
  UnitClose(controlUnit);
}

}  // namespace lodscan
