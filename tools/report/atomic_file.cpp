// Writing a file whole or not at all: a temporary file beside it, renamed when complete.
#include "atomic_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "report_error.h"

namespace lodscan::report_tool {

namespace {

constexpr int NAME_TRIES = 100;

[[noreturn]] void CannotWrite(const std::string& path, int error) {
  throw ReportError(path + ": cannot write the picture: " + std::strerror(error));
}

// Creates a temporary file that did not exist before ("x": never one of another run).
std::FILE* CreateTemporary(const std::string& path, std::string& temporary) {
  for (int n = 0; n < NAME_TRIES; ++n) {
    temporary = path + ".part-" + std::to_string(getpid()) + "-" + std::to_string(n);
    if (std::FILE* file = std::fopen(temporary.c_str(), "wbx")) return file;
    if (errno != EEXIST) CannotWrite(path, errno);
  }
  CannotWrite(path, EEXIST);
}

int ErrorNumber() { return errno != 0 ? errno : EIO; }

// Writes and closes; the error number of the first failure, or 0.
int WriteAndClose(std::FILE* file, const std::string& content) {
  errno = 0;
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size() && std::fflush(file) == 0;
  int error = written ? 0 : ErrorNumber();
  if (std::fclose(file) != 0 && error == 0) error = ErrorNumber();
  return error;
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& content) {
  if (path.find('\0') != std::string::npos) throw ReportError(path + ": the file name holds a NUL character");
  std::string temporary;
  std::FILE* file = CreateTemporary(path, temporary);
  int error = WriteAndClose(file, content);
  if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    std::remove(temporary.c_str());
    CannotWrite(path, error);
  }
}

}  // namespace lodscan::report_tool
