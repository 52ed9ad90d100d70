// What the readers of one run share: console, keyboard, command-line names and open files.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "input/file_opener.h"
#include "input/free_form_reader.h"
#include "input/same_file.h"
#include "input/text_unit.h"
#include "report/console.h"

namespace lodscan {

// The names that blank file names of the control file take, in order, and how many of
// them have been taken.
struct FileNameArguments {
  std::vector<std::string> names;
  size_t next = 0;
};

// The run makes one session and hands it to every reader; a test makes its own, with its
// own console, keyboard, names and files, and nothing of one session reaches another.
struct InputSession {
  explicit InputSession(Output& output);
  // Units left open by a run that ended early are closed.
  ~InputSession();
  InputSession(const InputSession&) = delete;
  InputSession& operator=(const InputSession&) = delete;

  Output& out;                          // the console (messages, prompts) and the result file
  FreeInput keyboard;                   // the console answers: standard input, "console"
  FileNameArguments arguments;          // names from the command line
  InputFileList inputs;                 // the input files opened so far
  FileOpener open;                      // std::fopen
  TextUnit control, data, parameters;   // the three input files while they are read
};

}  // namespace lodscan
