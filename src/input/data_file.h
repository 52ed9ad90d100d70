// The data file: dimensions, its own three format texts, the marker map and the individuals.
#pragma once

#include "core/run_inputs.h"
#include "input/input_session.h"

namespace lodscan {

// Opens DATAFILE and reads it into the run inputs: dimensions (with their limits), the
// format texts LGFMT, POSFMT, INDFMT, the labels LG, the positions POS (warning about
// markers out of order within a group), and Y and GENO of every individual. A trait field
// holding NA (a missing value) reads as a quiet NaN; NA anywhere else stays a read error.
void ReadDataFile(InputSession& session, RunInputs& in);

// Compares the number of groups found in GRPEND with NGROUP; stops the run with the
// group-count message when they differ.
void CheckGroupCount(Output& out, const RunInputs& in);

}  // namespace lodscan
