// Writing a file whole or not at all: a temporary file beside it, renamed when complete.
#pragma once

#include <string>

namespace lodscan::report_tool {

// Writes `content` to `path`. The text goes to a new temporary file in the same folder,
// which replaces `path` only once it is written and closed; on any failure the temporary
// file is removed, `path` is left as it was, and a ReportError names the file.
void WriteFileAtomically(const std::string& path, const std::string& content);

}  // namespace lodscan::report_tool
