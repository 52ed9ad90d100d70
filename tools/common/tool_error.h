// How a companion command fails: a message for the user that names the file, line and column.
#pragma once

#include <stdexcept>
#include <string>

namespace lodscan::toolkit {

// Where a fault lies; a line or column of 0 and an empty name are not known.
struct Place {
  std::string file;
  long line = 0;
  long column = 0;
  std::string name{};  // of the column, the marker, ...
};

// "FILE, line L, column C (NAME)", leaving out what is not known.
std::string Describe(const Place& place);

// A fault of the input or of the files to write: the command ends with exit status 1.
class ToolError : public std::runtime_error {
 public:
  explicit ToolError(const std::string& message);
  ToolError(const Place& place, const std::string& what);  // "PLACE: WHAT"
};

// A command line that cannot be followed: the command ends with exit status 2.
class UsageError : public ToolError {
 public:
  using ToolError::ToolError;
};

// Ends the command with the message "PLACE: WHAT".
[[noreturn]] void Fail(const Place& place, const std::string& what);

}  // namespace lodscan::toolkit
