// The run's named files opened from a given folder instead of the current one, while a scope lasts.
#pragma once

#include <string>

namespace lodscan {

// While it lives, every named file of the readers ("lodscan.par", the data and parameter
// files) whose name is relative is opened in `folder`; absolute names are opened as they
// are. Made by a companion command that reads a folder back through the program's own
// readers; the program itself never makes one. One at a time; the end of the scope goes
// back to the plain opener.
class InputFolderScope {
 public:
  explicit InputFolderScope(std::string folder);
  ~InputFolderScope();
  InputFolderScope(const InputFolderScope&) = delete;
  InputFolderScope& operator=(const InputFolderScope&) = delete;
};

}  // namespace lodscan
