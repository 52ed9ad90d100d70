// Opening the program's named files: blank names from the command line or the keyboard.
#include "input/open_named_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "input/free_form_reader.h"
#include "report/console.h"
#include "run/run_end.h"

namespace lodscan {

namespace {

int argumentCount = 0;
char** arguments = nullptr;
int nextArgument = 1;

int NameFromArguments(char* resolved) {
  while (nextArgument < argumentCount) {
    const char* arg = arguments[nextArgument++];
    const size_t len = CopyTrimmedName(arg, std::strlen(arg), resolved);
    if (len > 0) return len;
  }
  return 0;
}

int NameFromKeyboard(int unit, char* resolved) {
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
    if (answer.find('\0') != std::string::npos) {
      RuntimeError(ERR_INVALID_NUMBER, "READ(console)", "a file name must not hold a NUL character");
    }
    const size_t len = CopyTrimmedName(answer.data(), answer.size(), resolved);
    if (len > 0) return len;
  }
}

[[noreturn]] void OpenFailure(const char* resolved, int error) {
  char where[TEXT_LEN + 16];
  std::snprintf(where, sizeof where, "OPEN(%s)", resolved);
  char description[160];
  std::snprintf(description, sizeof description, "cannot open the file: %s", std::strerror(error));
  RuntimeError(ERR_OPEN, where, description);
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
  if (CopyTrimmedName(name, static_cast<size_t>(len), resolved) > 0) return;
  if (NameFromArguments(resolved) > 0) return;
  NameFromKeyboard(unit, resolved);
}

void OpenNamedFile(int unit, const char* name, int len, TextUnit& textUnit) {
  char resolved[TEXT_LEN + 1];
  ResolveFileName(unit, name, len, resolved);
  RefuseDirectory(resolved);
  std::FILE* file = std::fopen(resolved, "rb");
  if (file == nullptr && errno == ENOENT) {
    // A missing file is created empty, as the program has always done.
    std::FILE* created = std::fopen(resolved, "wb");
    if (created != nullptr) std::fclose(created);
    file = std::fopen(resolved, "rb");
  }
  if (file == nullptr) OpenFailure(resolved, errno);
  UnitAttach(textUnit, file, resolved);
}

std::FILE* OpenResultFile(int unit, const char* name, int len, char* resolved) {
  ResolveFileName(unit, name, len, resolved);
  RefuseDirectory(resolved);
  std::FILE* file = std::fopen(resolved, "wb");
  if (file == nullptr) OpenFailure(resolved, errno);
  return file;
}

}  // namespace lodscan
