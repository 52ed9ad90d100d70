// How an import fails: a message for the user that names the file, the line and the column.
#pragma once

#include <stdexcept>
#include <string>

namespace lodscan::import {

// A fault of the input or of the folder to write; the command ends with exit status 1.
class ImportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A command line that cannot be followed; the command ends with exit status 2.
class UsageError : public ImportError {
 public:
  using ImportError::ImportError;
};

// "FILE, line L, column C (NAME)": a line or column of 0 and an empty name are left out.
std::string Place(const std::string& file, long line, long column = 0, const std::string& name = "");

// Ends the import with the message "PLACE: WHAT".
[[noreturn]] void Fail(const std::string& place, const std::string& what);

}  // namespace lodscan::import
