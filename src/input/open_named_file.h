// Opening the program's named files: blank names from the command line or the keyboard.
#pragma once

#include <cstdio>

#include "input/input_session.h"
#include "input/text_unit.h"

namespace lodscan {

// Unit numbers shown by the file-name prompt.
inline constexpr int UNIT_DATA = 1;
inline constexpr int UNIT_PARAMETERS = 1;
inline constexpr int UNIT_RESULT = 2;
inline constexpr int UNIT_CONTROL = 5;

// The three input files of a run.
enum class InputRole { Control, Data, Parameters };

// Resolves a name text of len characters (blank-padded): trimmed of blanks; when blank,
// the next unused name of the command line; when none is left, asked at the console with
// "File name missing or blank - please enter file name" / "UNIT n? " until an answer is
// not blank. Stores the name, NUL-terminated, in resolved (TEXT_LEN + 1 characters).
void ResolveFileName(InputSession& session, int unit, const char* name, int len, char* resolved);

// Opens an input file for reading as a text unit. A file that does not exist is never
// created: the run ends with run-time error 32 naming the file, its role and the folder
// it was looked for in.
void OpenNamedFile(InputSession& session, InputRole role, const char* name, int len, TextUnit& textUnit);

// Opens the result file for writing, replacing what it held; returns the open file and
// stores its name in resolved (TEXT_LEN + 1 characters). A name that is one of the run's
// input files is refused first (same_file.h).
std::FILE* OpenResultFile(InputSession& session, const char* name, int len, char* resolved);

}  // namespace lodscan
