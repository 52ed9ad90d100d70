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
// it was looked for in. The input is noted (same_file.h) with the SHA-256 of its bytes.
void OpenNamedFile(InputSession& session, InputRole role, const char* name, int len, TextUnit& textUnit);

// Resolves the result file's name into resolved (TEXT_LEN + 1 characters) and refuses a
// folder, or a name that is one of the run's input files (same_file.h); opens nothing.
void ResolveResultFile(InputSession& session, const char* name, int len, char* resolved);

// Opens the resolved result file for writing, replacing what it held.
std::FILE* OpenResolvedResult(InputSession& session, const char* resolved);

// Both: the result file resolved, checked and opened; returns the open file.
std::FILE* OpenResultFile(InputSession& session, const char* name, int len, char* resolved);

}  // namespace lodscan
