// Opening the program's named files: blank names from the command line or the keyboard.
#include "input/open_named_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "input/file_opener.h"
#include "input/free_form_reader.h"
#include "input/same_file.h"
#include "report/console.h"
#include "report/run_end.h"

namespace lodscan {

namespace {

int argumentCount = 0;
char** arguments = nullptr;
int nextArgument = 1;

[[noreturn]] void NameFault(const char* resolved, const char* description) {
  char where[TEXT_LEN + 16];
  std::snprintf(where, sizeof where, "OPEN(%s)", resolved);
  RuntimeError(ERR_OPEN, where, description);
}

// The name in s[0..n) without its surrounding blanks, into resolved. A name that holds a
// NUL character, or is longer than TEXT_LEN characters, is refused: cut short, it would
// name another file.
size_t TakeName(const char* s, size_t n, char* resolved) {
  size_t b = 0;
  size_t e = n;
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  const size_t len = CopyTrimmedName(s, n, resolved);
  if (std::memchr(s + b, '\0', e - b) != nullptr) NameFault(resolved, "the file name holds a NUL character");
  if (e - b > static_cast<size_t>(TEXT_LEN)) NameFault(resolved, "the file name is longer than 255 characters");
  return len;
}

size_t NameFromArguments(char* resolved) {
  while (nextArgument < argumentCount) {
    const char* arg = arguments[nextArgument++];
    const size_t len = TakeName(arg, std::strlen(arg), resolved);
    if (len > 0) return len;
  }
  return 0;
}

size_t NameFromKeyboard(int unit, char* resolved) {
  std::string answer;
  for (;;) {
    char prompt[96];
    std::snprintf(prompt, sizeof prompt,
                  "File name missing or blank - please enter file name\r\nUNIT %d? ", unit);
    ConsoleWriteDirect(prompt);
    ConsoleFlush();
    FreeInput& keyboard = ConsoleInput();
    if (!ReadWholeLine(keyboard, answer)) {
      RuntimeError(ERR_END_OF_FILE, "READ(console)", "end of input while asking for a file name");
    }
    ConsoleAnswerRead();
    const size_t len = TakeName(answer.data(), answer.size(), resolved);
    if (len > 0) return len;
  }
}

[[noreturn]] void OpenFailure(const char* resolved, int error) {
  char description[160];
  std::snprintf(description, sizeof description, "cannot open the file: %s", std::strerror(error));
  NameFault(resolved, description);
}

void RefuseDirectory(const char* resolved) {
  struct stat info {};
  if (stat(resolved, &info) == 0 && S_ISDIR(info.st_mode)) OpenFailure(resolved, EISDIR);
}

}  // namespace

void SetFileNameArguments(int argc, char** argv) {
  argumentCount = argc;
  arguments = argv;
  nextArgument = 1;
}

void ResolveFileName(int unit, const char* name, int len, char* resolved) {
  if (TakeName(name, static_cast<size_t>(len), resolved) > 0) return;
  if (NameFromArguments(resolved) > 0) return;
  NameFromKeyboard(unit, resolved);
}

void OpenNamedFile(int unit, const char* name, int len, TextUnit& textUnit) {
  char resolved[TEXT_LEN + 1];
  ResolveFileName(unit, name, len, resolved);
  RefuseDirectory(resolved);
  std::FILE* file = OpenFile(resolved, "rb");
  if (file == nullptr && errno == ENOENT) {
    // A missing file is created empty, as the program has always done.
    std::FILE* created = OpenFile(resolved, "wb");
    if (created != nullptr) std::fclose(created);
    file = OpenFile(resolved, "rb");
  }
  if (file == nullptr) OpenFailure(resolved, errno);
  NoteInputFile(unit, resolved, file);
  UnitAttach(textUnit, file, resolved);
}

std::FILE* OpenResultFile(int unit, const char* name, int len, char* resolved) {
  ResolveFileName(unit, name, len, resolved);
  RefuseDirectory(resolved);
  RefuseInputAsResult(resolved);
  std::FILE* file = OpenFile(resolved, "wb");
  if (file == nullptr) OpenFailure(resolved, errno);
  return file;
}

}  // namespace lodscan
