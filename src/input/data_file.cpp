// The data file: dimensions, its own three format texts, the marker map and the individuals.
#include "input/data_file.h"

#include <cstdio>
#include <new>
#include <vector>

#include "input/field_reader.h"
#include "input/open_named_file.h"
#include "report/free_form.h"
#include "report/run_end.h"
#include "core/run_inputs.h"

namespace lodscan {

namespace {

// A group holds at least one marker, so there cannot be more groups than markers. (The
// counts line itself bounds every count by 9999; the tables are sized from the counts.)
void CheckGroupsAgainstMarkers(InputSession& session, const RunInputs& in) {
  if (in.NMARK < in.NGROUP) {
    char message[TEXT_LEN + 128];
    std::snprintf(message, sizeof message, " NUMBER OF GROUPS (%d) EXCEEDS NUMBER OF MARKERS (%d) IN DATA FILE %s",
                  static_cast<int>(in.NGROUP), static_cast<int>(in.NMARK), session.data.name);
    ERRSTOP(session.out, message);
  }
}

// The tables for the declared counts, taken once before the file's body is read.
void SizeTablesForCounts(RunInputs& in) {
  try {
    SizeTables(in, in.NIND, in.NTRAIT, in.NMARK);
  } catch (const std::bad_alloc&) {
    OutOfMemory(in.NIND, in.NTRAIT, in.NMARK);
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

void ReadMap(TextUnit& unit, RunInputs& in, std::vector<Dest>& dests) {
  for (int32_t m = 1; m <= in.NMARK; ++m) dests[m - 1] = DestOf(in.LG[m]);
  FieldRead(unit, in.LGFMT, TEXT_LEN, dests.data(), in.NMARK);
  for (int32_t m = 1; m <= in.NMARK; ++m) dests[m - 1] = DestOf(in.POS[m]);
  FieldRead(unit, in.POSFMT, TEXT_LEN, dests.data(), in.NMARK);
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

void ReadIndividuals(InputSession& session, RunInputs& in, std::vector<Dest>& dests) {
  for (int32_t i = 1; i <= in.NIND; ++i) {
    int n = 0;
    for (int32_t t = 1; t <= in.NTRAIT; ++t) dests[n++] = DestOfTrait(in.Y[i][t]);
    for (int32_t m = 1; m <= in.NMARK; ++m) dests[n++] = DestOf(in.GENO[i][m]);
    FieldRead(session.data, in.INDFMT, TEXT_LEN, dests.data(), n);
    CheckGenotypeCodes(session, in, i);
  }
}

}  // namespace

void ReadDataFile(InputSession& session, RunInputs& in) {
  TextUnit& unit = session.data;
  OpenNamedFile(session, InputRole::Data, in.DATAFILE, TEXT_LEN, unit);
  FieldRead(unit, "(A255)", {DestText(in.SCRATCH, TEXT_LEN)});
  FieldRead(unit, "(4I4)", {DestOf(in.NIND), DestOf(in.NTRAIT), DestOf(in.NMARK), DestOf(in.NGROUP)});
  CheckGroupsAgainstMarkers(session, in);
  CheckNegativeDimensions(session, in);
  SizeTablesForCounts(in);
  // The destinations of one individual's read: its traits and its genotype codes.
  std::vector<Dest> dests;
  try {
    dests.resize(static_cast<std::size_t>(in.NTRAIT) + static_cast<std::size_t>(in.NMARK) + 1);
  } catch (const std::bad_alloc&) {
    OutOfMemory(in.NIND, in.NTRAIT, in.NMARK);
  }
  FieldRead(unit, "(A255)", {DestText(in.LGFMT, TEXT_LEN)});
  FieldRead(unit, "(A255)", {DestText(in.POSFMT, TEXT_LEN)});
  FieldRead(unit, "(A255)", {DestText(in.INDFMT, TEXT_LEN)});
  ReadMap(unit, in, dests);
  WarnMapOrder(session.out, in);
  ReadIndividuals(session, in, dests);
  UnitClose(unit);
}

void CheckGroupCount(Output& out, const RunInputs& in) {
  if (in.groupsFound != in.NGROUP) {
    WriteFreeForm(out, Channel::Console, {Text(" K-1..."), Int(in.groupsFound + 1), Int(in.NGROUP)});
    BareStop(out);
  }
}

}  // namespace lodscan
