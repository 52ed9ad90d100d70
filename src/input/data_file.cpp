// The data file: dimensions, its own three format texts, the marker map and the individuals.
#include "input/data_file.h"

#include <cstdio>

#include "input/field_reader.h"
#include "input/open_named_file.h"
#include "report/free_form.h"
#include "report/run_end.h"
#include "core/run_inputs.h"

namespace lodscan {

namespace {

// The first dimension limit broken, in the order they are tested, ends the run with the
// stop line alone.
void CheckDimensionLimits(Output& out, const RunInputs& in) {
  if (in.NIND > MAX_IND || in.NTRAIT > MAX_TRAIT || in.NMARK > MAX_MARK || in.NMARK < in.NGROUP) {
    BareStop(out);
  }
}

// A negative dimension would index the tables from below; it is refused with its name.
void CheckNegativeDimensions(InputSession& session, const RunInputs& in) {
  const struct {
    int32_t value;
    const char* what;
  } dims[] = {{in.NIND, "INDIVIDUALS"}, {in.NTRAIT, "TRAITS"}, {in.NMARK, "MARKERS"},
              {in.NGROUP, "GROUPS"}};
  for (const auto& d : dims) {
    if (d.value < 0) {
      char message[TEXT_LEN + 96];
      std::snprintf(message, sizeof message, " NEGATIVE NUMBER OF %s (%d) IN DATA FILE %s",
                    d.what, static_cast<int>(d.value), session.data.name);
      ERRSTOP(session.out, message);
    }
  }
}

void ReadMap(TextUnit& unit, RunInputs& in) {
  Dest dests[MAX_MARK];
  for (int32_t m = 1; m <= in.NMARK; ++m) dests[m - 1] = DestOf(in.LG[m]);
  FieldRead(unit, in.LGFMT, TEXT_LEN, dests, in.NMARK);
  for (int32_t m = 1; m <= in.NMARK; ++m) dests[m - 1] = DestOf(in.POS[m]);
  FieldRead(unit, in.POSFMT, TEXT_LEN, dests, in.NMARK);
}

// Every pair of neighbours of one group whose positions descend is reported; the run goes on.
void WarnMapOrder(Output& out, const RunInputs& in) {
  for (int32_t k = 2; k <= in.NMARK; ++k) {
    if (in.LG[k] == in.LG[k - 1] && in.POS[k] < in.POS[k - 1]) {
      WriteFreeForm(out, Channel::Console, {Text("POSITION AT MARKER "), Int(k), Text(" < POS. AT "), Int(k - 1)});
      WriteFreeForm(out, Channel::Console, {Text("CORRECT SEQUENCE")});
    }
  }
}

// Codes other than 0 (not typed), 1 and 3 have no meaning in the model.
void CheckGenotypeCodes(InputSession& session, const RunInputs& in, int32_t i) {
  for (int32_t m = 1; m <= in.NMARK; ++m) {
    int code = in.GENO[i][m];
    if (code != 0 && code != 1 && code != 3) {
      char message[TEXT_LEN + 128];
      std::snprintf(message, sizeof message,
                    " GENOTYPE CODE %d OF INDIVIDUAL %d AT MARKER %d IN %s IS NOT 0, 1 OR 3",
                    code, static_cast<int>(i), static_cast<int>(m), session.data.name);
      ERRSTOP(session.out, message);
    }
  }
}

void ReadIndividuals(InputSession& session, RunInputs& in) {
  Dest dests[MAX_TRAIT + MAX_MARK];
  for (int32_t i = 1; i <= in.NIND; ++i) {
    int n = 0;
    for (int32_t t = 1; t <= in.NTRAIT; ++t) dests[n++] = DestOf(in.Y[i][t]);
    for (int32_t m = 1; m <= in.NMARK; ++m) dests[n++] = DestOf(in.GENO[i][m]);
    FieldRead(session.data, in.INDFMT, TEXT_LEN, dests, n);
    CheckGenotypeCodes(session, in, i);
  }
}

}  // namespace

void ReadDataFile(InputSession& session, RunInputs& in) {
  TextUnit& unit = session.data;
  OpenNamedFile(session, InputRole::Data, in.DATAFILE, TEXT_LEN, unit);
  FieldRead(unit, "(A255)", {DestText(in.SCRATCH, TEXT_LEN)});
  FieldRead(unit, "(4I4)", {DestOf(in.NIND), DestOf(in.NTRAIT), DestOf(in.NMARK), DestOf(in.NGROUP)});
  CheckDimensionLimits(session.out, in);
  CheckNegativeDimensions(session, in);
  FieldRead(unit, "(A255)", {DestText(in.LGFMT, TEXT_LEN)});
  FieldRead(unit, "(A255)", {DestText(in.POSFMT, TEXT_LEN)});
  FieldRead(unit, "(A255)", {DestText(in.INDFMT, TEXT_LEN)});
  ReadMap(unit, in);
  WarnMapOrder(session.out, in);
  ReadIndividuals(session, in);
  UnitClose(unit);
}

void CheckGroupCount(Output& out, const RunInputs& in) {
  if (in.groupsFound != in.NGROUP) {
    WriteFreeForm(out, Channel::Console, {Text(" K-1..."), Int(in.groupsFound + 1), Int(in.NGROUP)});
    BareStop(out);
  }
}

}  // namespace lodscan
