// The console with its carriage control and line-break-before rule, and the result file.
#include "report/console.h"

#include <unistd.h>

#include <cstring>

#include "report/runtime_error.h"

namespace lodscan {

namespace {

struct ConsoleState {
  std::FILE* out = nullptr;  // nullptr: not set up yet, standard output by default
  bool interactive = false;
  bool lineOpen = false;  // something stands on the current line (the break is still due)
};

ConsoleState& Console() {
  static ConsoleState state;
  if (state.out == nullptr) {
    state.out = stdout;
    state.interactive = isatty(0) && isatty(1);
  }
  return state;
}

constexpr int RESULT_NAME_CAP = 300;

struct ResultState {
  std::FILE* file = nullptr;
  char name[RESULT_NAME_CAP] = {};
};

ResultState& Result() {
  static ResultState state;
  return state;
}

void Put(std::FILE* f, const char* s, size_t n) {
  if (n > 0) std::fwrite(s, 1, n, f);
}

// The line break before a record, by its carriage-control character: a blank (and any
// other character) starts a new line, "0" leaves one empty line, "1" starts a new page
// (a form feed on a new line), "+" returns to the start of the current line.
void CarriageControl(ConsoleState& c, char control) {
  if (control == '+') {
    if (c.lineOpen) Put(c.out, "\r", 1);
    return;
  }
  if (c.lineOpen) Put(c.out, "\r\n", 2);
  if (control == '0') Put(c.out, "\r\n", 2);
  if (control == '1') Put(c.out, "\f", 1);
}

void WriteConsoleRecord(const Record& record) {
  ConsoleState& c = Console();
  CarriageControl(c, record.len > 0 ? record.text[0] : ' ');
  if (record.len > 1) Put(c.out, record.text + 1, static_cast<size_t>(record.len - 1));
  c.lineOpen = true;
}

// The file is let go first (quietly: its error is the one reported), so the report
// comes once and nothing more is written to it.
[[noreturn]] void ResultWriteFailed() {
  ResultState& r = Result();
  if (r.file != nullptr) std::fclose(r.file);
  r.file = nullptr;
  char where[RESULT_NAME_CAP + 16];
  std::snprintf(where, sizeof where, "WRITE(%s)", r.name);
  RuntimeError(ERR_WRITE, where, "the result file could not be written");
}

void WriteResultRecord(const Record& record) {
  ResultState& r = Result();
  if (r.file == nullptr) return;
  size_t n = static_cast<size_t>(record.len);
  bool ok = std::fwrite(record.text, 1, n, r.file) == n && std::fwrite("\r\n", 1, 2, r.file) == 2;
  if (!ok || std::fflush(r.file) != 0) ResultWriteFailed();
}

}  // namespace

void WriteRecord(Channel channel, const Record& record) {
  if (channel == Channel::Console)
    WriteConsoleRecord(record);
  else
    WriteResultRecord(record);
}

void ConsoleSetStream(std::FILE* out, bool interactive) {
  ConsoleState& c = Console();
  c.out = out != nullptr ? out : stdout;
  c.interactive = interactive;
  c.lineOpen = false;
}

void ConsoleAnswerRead() {
  ConsoleState& c = Console();
  if (c.interactive) c.lineOpen = false;
}

void ConsoleWriteDirect(const char* text) {
  ConsoleState& c = Console();
  if (c.lineOpen) Put(c.out, "\r\n", 2);
  size_t n = std::strlen(text);
  Put(c.out, text, n);
  c.lineOpen = n > 0 && text[n - 1] != '\n';
}

void ConsoleFlush() { std::fflush(Console().out); }

void ResultAttach(std::FILE* file, const char* name) {
  ResultState& r = Result();
  r.file = file;
  size_t n = name != nullptr ? std::strlen(name) : 0;
  while (n > 0 && name[n - 1] == ' ') --n;  // a blank-padded name is shown without its padding
  if (n >= sizeof r.name) n = sizeof r.name - 1;
  if (n > 0) std::memcpy(r.name, name, n);
  r.name[n] = '\0';
}

void ResultClose() {
  ResultState& r = Result();
  if (r.file == nullptr) return;
  if (std::fflush(r.file) != 0) ResultWriteFailed();
  std::FILE* f = r.file;
  r.file = nullptr;
  if (std::fclose(f) != 0) ResultWriteFailed();
}

bool ResultIsOpen() { return Result().file != nullptr; }

}  // namespace lodscan
