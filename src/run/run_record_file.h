// The run record beside the result file: its name, its first rows, and its opening with the result file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/field_table.h"
#include "core/run_inputs.h"
#include "input/input_session.h"
#include "run/run_options.h"

namespace lodscan {

// The run record's name for a result file: the result file's name without its extension,
// then ".run.tsv", in the same folder ("out/x.res" gives "out/x.run.tsv", "x" gives
// "x.run.tsv").
std::string RunRecordName(const std::string& result);

// The result file's name: line 13 of the control file, or the name that stands for a blank
// one (a FILE argument, else asked), once the step is accepted.
std::string ResultFileName(InputSession& session, const RunInputs& in);

// The traits of a run of several traits: their data file columns and names.
struct ListedTraits {
  std::vector<int32_t> columns;
  std::vector<std::string> names;
};

// Every row of the run record known when the result file `result` opens; with `listed`, the
// rows of a run of several traits in place of `trait` 0 (OpenRecordOfTraits). Throws
// std::invalid_argument for a value that a row cannot hold (a file name with a tab or a
// line end).
FieldTable RunRecordRows(const InputSession& session, const RunOptions& options, const RunInputs& in,
                         const char* result, const ListedTraits* listed = nullptr);

// Opens the result file `result` (ResultFileName) and its run record. the record's name is refused like the result file's
// when it is one of the inputs. The record is opened and its first rows written before the
// result file is opened, so that a record that cannot be written ends the run with a
// write error while the result file is still as it was; when the result file then cannot
// be opened, the record goes again. A result file that is not a regular file (a device such
// as /dev/null, a pipe) gets no record. Both are attached to the session's output. The
// effects table's name (effects_table.h) is refused, like the record's, when it leads to an
// input, and once the result file is open an earlier table of that name is removed and
// the name given to the output.
void OpenResultAndRecord(InputSession& session, const RunOptions& options, const RunInputs& in,
                         const std::string& result);

// A run of several traits writes no result file: its name is resolved and checked as above
// and returned, and the run record opened beside it, with `traits` 0 (the list as given), a
// `trait` row per listed trait (its name), `min_lod` and `profiles` in place of `trait` 0.
// A result file name that is not a regular file gets no record, and the name returned is
// empty: the run then writes no table.
std::string OpenRecordOfTraits(InputSession& session, const RunOptions& options, const RunInputs& in,
                               const ListedTraits& listed);

}  // namespace lodscan
