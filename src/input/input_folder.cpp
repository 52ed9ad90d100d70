// The run's named files opened from a given folder instead of the current one, while a scope lasts.
#include "input/input_folder.h"

#include "input/file_opener.h"

namespace lodscan {

namespace {

// The folder of the scope alive; set and cleared only by InputFolderScope.
std::string& ScopeFolder() {
  static std::string folder;
  return folder;
}

std::FILE* OpenInFolder(const char* name, const char* mode) {
  if (name[0] == '/') return std::fopen(name, mode);
  const std::string path = ScopeFolder() + "/" + name;
  return std::fopen(path.c_str(), mode);
}

}  // namespace

InputFolderScope::InputFolderScope(std::string folder) {
  ScopeFolder() = std::move(folder);
  InstallFileOpener(OpenInFolder);
}

InputFolderScope::~InputFolderScope() {
  InstallFileOpener(nullptr);
  ScopeFolder().clear();
}

}  // namespace lodscan
