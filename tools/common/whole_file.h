// Writing a file or a folder whole or not at all: a temporary beside it, renamed when complete.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lodscan::toolkit {

// Writes `content` to `path`. The text goes to a new temporary file in the same folder,
// which replaces `path` only once it is written and closed; on any failure the temporary
// file is removed, `path` is left as it was, and a ToolError names the file.
void WriteFileWhole(const std::filesystem::path& path, std::string_view content);

struct FolderFile {
  std::string name;
  std::string content;
};

// A ToolError when `dir` exists already (nothing there is replaced) or its parent folder
// does not.
void CheckFolderFree(const std::filesystem::path& dir);

// Writes the files into a new folder `dir`: they go to a temporary folder beside it, which
// one rename makes `dir`. On any failure the temporary folder is removed and nothing is
// left at `dir`.
void WriteFolderWhole(const std::filesystem::path& dir, const std::vector<FolderFile>& files);

}  // namespace lodscan::toolkit
