// The effects table NAME.effects.tsv beside the result file: its name, its place kept free, and its writing.
#pragma once

#include <string>

#include "input/input_session.h"

namespace lodscan {

// The effects table's name for a result file: the result file's name without its extension,
// then ".effects.tsv", in the same folder ("out/x.res" gives "out/x.effects.tsv").
std::string EffectsTableName(const std::string& result);

// Called before anything of the run is written: an effects table name that leads to an
// input file is refused as the result file's is (nothing is written).
void RefuseInputAsEffectsTable(InputSession& session, const std::string& name);

// Called once the result file is opened (its earlier lines gone): an earlier effects table
// of that name, a regular file, is removed, so that no table of another run stands beside
// the new result file while the scan runs.
void RemoveEarlierEffectsTable(const std::string& name);

// Writes the table whole: into a new temporary file beside it, renamed when complete. A
// failure removes the temporary file and ends the run with run-time error 30 naming the
// table.
void WriteEffectsTable(const std::string& name, const std::string& text);

// Any table written so, `what` naming it in the error ("the peaks table").
void WriteWholeTable(const std::string& name, const std::string& text, const std::string& what);

}  // namespace lodscan
