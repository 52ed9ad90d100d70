// Opening the program's named files: blank names from the command line or the keyboard.
#include "input/open_named_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "input/file_digest.h"
#include "input/same_file.h"
#include "report/run_end.h"

namespace lodscan {

namespace {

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

size_t NameFromArguments(FileNameArguments& arguments, char* resolved) {
  while (arguments.next < arguments.names.size()) {
    const std::string& arg = arguments.names[arguments.next++];
    const size_t len = TakeName(arg.data(), arg.size(), resolved);
    if (len > 0) return len;
  }
  return 0;
}

size_t NameFromKeyboard(InputSession& session, int unit, char* resolved) {
  std::string answer;
  for (;;) {
    char prompt[96];
    std::snprintf(prompt, sizeof prompt,
                  "File name missing or blank - please enter file name\r\nUNIT %d? ", unit);
    session.out.WriteDirect(prompt);
    session.out.Flush();
    if (!ReadWholeLine(session.keyboard, answer)) {
      RuntimeError(ERR_END_OF_FILE, "READ(console)", "end of input while asking for a file name");
    }
    session.out.AnswerRead();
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

struct Role {
  int unit;
  const char* name;  // in the report of a missing file
  const char* sameFileName;  // in the refusal of a result file that is this input
};

Role RoleOf(InputRole role) {
  switch (role) {
    case InputRole::Control: return {UNIT_CONTROL, "control file", "CONTROL FILE"};
    case InputRole::Data: return {UNIT_DATA, "data file", "DATA FILE"};
    case InputRole::Parameters: return {UNIT_PARAMETERS, "parameter file", "PARAMETER FILE"};
  }
  return {UNIT_DATA, "input file", "INPUT FILE"};
}

// The folder a name is looked for in: the current folder, or the folder part of the name
// taken from there.
std::string FolderOf(const char* resolved) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(resolved, error);
  if (error) return "the current folder";
  return path.parent_path().string();
}

// An input file that does not exist is not made: an empty file left behind would only end
// the next run the same way.
[[noreturn]] void MissingInput(const Role& role, const char* resolved) {
  const std::string description =
      std::string("the ") + role.name + " does not exist; it was looked for in the folder " + FolderOf(resolved);
  NameFault(resolved, description.c_str());
}

}  // namespace

void ResolveFileName(InputSession& session, int unit, const char* name, int len, char* resolved) {
  if (TakeName(name, static_cast<size_t>(len), resolved) > 0) return;
  if (NameFromArguments(session.arguments, resolved) > 0) return;
  NameFromKeyboard(session, unit, resolved);
}

void OpenNamedFile(InputSession& session, InputRole role, const char* name, int len, TextUnit& textUnit) {
  const Role r = RoleOf(role);
  char resolved[TEXT_LEN + 1];
  ResolveFileName(session, r.unit, name, len, resolved);
  RefuseDirectory(resolved);
  std::FILE* file = session.open(resolved, "rb");
  if (file == nullptr && errno == ENOENT) MissingInput(r, resolved);
  if (file == nullptr) OpenFailure(resolved, errno);
  const int noted = session.inputs.count;
  NoteInputFile(session.inputs, r.sameFileName, resolved, file);
  if (session.inputs.count > noted) session.inputs.entries[noted].sha256 = FileSha256Hex(file);
  UnitAttach(textUnit, file, resolved);
}

void ResolveResultFile(InputSession& session, const char* name, int len, char* resolved) {
  ResolveFileName(session, UNIT_RESULT, name, len, resolved);
  RefuseDirectory(resolved);
  RefuseInputAsResult(session.inputs, session.out, resolved);
}

std::FILE* OpenResolvedResult(InputSession& session, const char* resolved) {
  std::FILE* file = session.open(resolved, "wb");
  if (file == nullptr) OpenFailure(resolved, errno);
  return file;
}

std::FILE* OpenResultFile(InputSession& session, const char* name, int len, char* resolved) {
  ResolveResultFile(session, name, len, resolved);
  return OpenResolvedResult(session, resolved);
}

}  // namespace lodscan
