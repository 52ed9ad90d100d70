// The data file: dimensions, its own three format texts, the marker map and the individuals.
#include "input/data_file.h"

#include <cstdio>

#include "input/field_reader.h"
#include "input/open_named_file.h"
#include "report/free_form.h"
#include "run/run_end.h"
#include "run/run_state.h"

namespace lodscan {

namespace {

TextUnit dataUnit;

// The first dimension limit broken, in the order they are tested, ends the run with the
// stop line alone.
void CheckDimensionLimits() {
  if (RS.NIND > MAX_IND || RS.NTRAIT > MAX_TRAIT || RS.NMARK > MAX_MARK || RS.NMARK < RS.NGROUP) {
    BareStop();
  }
}

// A negative dimension would index the tables from below; it is refused with its name.
void CheckNegativeDimensions() {
  const struct {
    int32_t value;
    const char* what;
  } dims[] = {{RS.NIND, "INDIVIDUALS"}, {RS.NTRAIT, "TRAITS"}, {RS.NMARK, "MARKERS"},
              {RS.NGROUP, "GROUPS"}};
  for (const auto& d : dims) {
    if (d.value < 0) {
      char message[TEXT_LEN + 96];
      std::snprintf(message, sizeof message, " NEGATIVE NUMBER OF %s (%d) IN DATA FILE %s",
                    d.what, static_cast<int>(d.value), dataUnit.name);
      ERRSTOP(message);
    }
  }
}

void ReadMap() {
  static Dest dests[MAX_MARK];
  for (int32_t m = 1; m <= RS.NMARK; ++m) dests[m - 1] = DestOf(RS.LG[m]);
  FieldRead(dataUnit, RS.LGFMT, TEXT_LEN, dests, RS.NMARK);
  for (int32_t m = 1; m <= RS.NMARK; ++m) dests[m - 1] = DestOf(RS.POS[m]);
  FieldRead(dataUnit, RS.POSFMT, TEXT_LEN, dests, RS.NMARK);
}

// Every pair of neighbours of one group whose positions descend is reported; the run goes on.
void WarnMapOrder() {
  for (int32_t k = 2; k <= RS.NMARK; ++k) {
    if (RS.LG[k] == RS.LG[k - 1] && RS.POS[k] < RS.POS[k - 1]) {
      WriteFreeForm(Channel::Console, {Text("POSITION AT MARKER "), Int(k), Text(" < POS. AT "), Int(k - 1)});
      WriteFreeForm(Channel::Console, {Text("CORRECT SEQUENCE")});
    }
  }
}

// Codes other than 0 (not typed), 1 and 3 have no meaning in the model.
void CheckGenotypeCodes(int32_t i) {
  for (int32_t m = 1; m <= RS.NMARK; ++m) {
    int code = RS.GENO[i][m];
    if (code != 0 && code != 1 && code != 3) {
      char message[TEXT_LEN + 128];
      std::snprintf(message, sizeof message,
                    " GENOTYPE CODE %d OF INDIVIDUAL %d AT MARKER %d IN %s IS NOT 0, 1 OR 3",
                    code, static_cast<int>(i), static_cast<int>(m), dataUnit.name);
      ERRSTOP(message);
    }
  }
}

void ReadIndividuals() {
  static Dest dests[MAX_TRAIT + MAX_MARK];
  for (int32_t i = 1; i <= RS.NIND; ++i) {
    int n = 0;
    for (int32_t t = 1; t <= RS.NTRAIT; ++t) dests[n++] = DestOf(RS.Y[i][t]);
    for (int32_t m = 1; m <= RS.NMARK; ++m) dests[n++] = DestOf(RS.GENO[i][m]);
    FieldRead(dataUnit, RS.INDFMT, TEXT_LEN, dests, n);
    CheckGenotypeCodes(i);
  }
}

}  // namespace

void ReadDataFile() {
  OpenNamedFile(UNIT_DATA, RS.DATAFILE, TEXT_LEN, dataUnit);
  FieldRead(dataUnit, "(A255)", {DestText(RS.SCRATCH, TEXT_LEN)});
  FieldRead(dataUnit, "(4I4)", {DestOf(RS.NIND), DestOf(RS.NTRAIT), DestOf(RS.NMARK), DestOf(RS.NGROUP)});
  CheckDimensionLimits();
  CheckNegativeDimensions();
  FieldRead(dataUnit, "(A255)", {DestText(RS.LGFMT, TEXT_LEN)});
  FieldRead(dataUnit, "(A255)", {DestText(RS.POSFMT, TEXT_LEN)});
  FieldRead(dataUnit, "(A255)", {DestText(RS.INDFMT, TEXT_LEN)});
  ReadMap();
  WarnMapOrder();
  ReadIndividuals();
  UnitClose(dataUnit);
}

void CheckGroupCount() {
  if (RS.groupsFound != RS.NGROUP) {
    WriteFreeForm(Channel::Console, {Text(" K-1..."), Int(RS.groupsFound + 1), Int(RS.NGROUP)});
    BareStop();
  }
}

}  // namespace lodscan
