// The effects table NAME.effects.tsv beside the result file: its name, its place kept free, and its writing.
#include "run/effects_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "input/same_file.h"
#include "report/runtime_error.h"

namespace lodscan {

namespace {

// Suffixes 0 to 99 are tried for the temporary file's name before the write is given up with
// EEXIST.
constexpr int NAME_TRIES = 100;

// Builds the place "WRITE(name)" and a description that ends in the system's text for `error`, and
// hands both to RuntimeError with ERR_WRITE; the function is marked never to return.
[[noreturn]] void WriteFailed(const std::string& name, int error, const std::string& what = "the effects table") {
  const std::string where = "WRITE(" + name + ")";
  const std::string description = what + " cannot be written: " + std::strerror(error);
  RuntimeError(ERR_WRITE, where.c_str(), description.c_str());
}

// A failed fwrite, fflush or fclose need not set errno; EIO is used then, so a failure never
// yields 0, which WriteWholeTable reads as success.
int ErrorNumber() { return errno != 0 ? errno : EIO; }

// A temporary file beside `name` that did not exist before.
std::FILE* CreateTemporary(const std::string& name, std::string& temporary) {
  for (int n = 0; n < NAME_TRIES; ++n) {
    // The process id keeps two runs writing beside the same table apart; n separates names within
    // one run, e.g. "t.tsv.part-4711-0", then "-1".
    temporary = name + ".part-" + std::to_string(getpid()) + "-" + std::to_string(n);
    // The "x" flag makes fopen fail when the file already exists, so no existing file is ever
    // opened for writing here.
    if (std::FILE* file = std::fopen(temporary.c_str(), "wbx")) return file;
    // Only a name that is already taken moves on to the next try; any other failure ends the run
    // at once.
    if (errno != EEXIST) WriteFailed(name, errno);
  }
  WriteFailed(name, EEXIST);
}

}  // namespace

std::string EffectsTableName(const std::string& result) {
  std::filesystem::path name(result);
  name.replace_extension(".effects.tsv");
  return name.string();
}

void RefuseInputAsEffectsTable(InputSession& session, const std::string& name) {
  RefuseInputAsResult(session.inputs, session.out, name.c_str(), "EFFECTS TABLE");
}

// lstat does not follow a symbolic link, so a link or a directory of that name is left alone; a
// failing remove is ignored.
void RemoveEarlierEffectsTable(const std::string& name) {
  struct stat info {};
  if (lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode)) std::remove(name.c_str());
}

void WriteEffectsTable(const std::string& name, const std::string& text) {
  WriteWholeTable(name, text, "the effects table");
}

void WriteWholeTable(const std::string& name, const std::string& text, const std::string& what) {
  std::string temporary;
  std::FILE* file = CreateTemporary(name, temporary);
  // Cleared so that ErrorNumber sees only what the write and flush below set.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
  int error = written ? 0 : ErrorNumber();
  // fclose runs even after a failed write; its error is kept only when nothing failed before it.
  if (std::fclose(file) != 0 && error == 0) error = ErrorNumber();
  // The rename happens only after a complete write, so the name never shows a partial table.
  if (error == 0 && std::rename(temporary.c_str(), name.c_str()) != 0) error = ErrorNumber();
  if (error != 0) {
    std::remove(temporary.c_str());
    WriteFailed(name, error, what);
  }
}

}  // namespace lodscan
