// The main line of a run: inputs, trait transformation, fits, scan and permutation test.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/field_table.h"
#include "core/run_inputs.h"
#include "input/input_session.h"
#include "permute/slices.h"
#include "run/run_options.h"
#include "run/stopped_run.h"

namespace lodscan {

// The three input files read and checked, in the order of a run: the control file's head,
// the data file with its groups, the parameter file, the fixed genes (from the control
// file, or from --fix in its place: fixed_genes.h); then the folder manifest beside them
// (folder_manifest.h).
// With --traits, the list's first column stands for line 14's trait. Returns the manifest's
// rows when it was used.
std::optional<FieldTable> ReadInputFiles(InputSession& session, RunInputs& in,
                                         const RunOptions& options = RunOptions{});

// The input stage of a run: the input files read and checked, the individuals without a
// value of the analysed trait left out (missing_trait.h), the trait transformed, the scan
// step asked (or taken from the options) on the options' grid, and the result file and its
// run record opened and attached to the session's output; when individuals were left out,
// the record's `individuals` row counts those analysed.
void ReadRunInputs(InputSession& session, const RunOptions& options, RunInputs& in);

// The files a run reads or writes beside its inputs, found in the input stage: the result
// file's name, the run record's first rows, and what --merge and --resume read before the
// result file is replaced (the parts' slices; the stopped run). A --part opens no result
// file and no run record.
class Ranks;

struct RunFiles {
  bool writes = true;  // false on a rank other than the first of an MPI job: it writes no file
  std::string result;
  FieldTable record;
  std::vector<SliceResult> parts;
  StoppedRun stopped;
};
// With `answers` (a job of several ranks), the first rank's answers to the step question are
// handed to the others.
class SharedAnswers;
void ReadRunInputs(InputSession& session, const RunOptions& options, RunInputs& in, RunFiles& files,
                   SharedAnswers* answers = nullptr);

// Runs the whole program with the command-line arguments; returns the exit status.
int RunProgram(int argc, char** argv);

}  // namespace lodscan
