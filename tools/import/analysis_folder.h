// An analysis folder written whole or not at all: the files go to a temporary folder beside it, renamed when complete.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lodscan::import {

struct FolderFile {
  std::string name;
  std::string content;
};

// Ends the import when `dir` exists already (nothing there is replaced) or its parent
// folder does not.
void CheckFolderFree(const std::filesystem::path& dir);

// Writes the files into a new folder `dir`. On any failure the temporary folder is removed
// and nothing is left at `dir`.
void WriteAnalysisFolder(const std::filesystem::path& dir, const std::vector<FolderFile>& files);

}  // namespace lodscan::import
