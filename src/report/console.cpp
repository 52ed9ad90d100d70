// The console with its carriage control and line-break-before rule, and the result file.
#include "report/console.h"

#include <unistd.h>

#include <cstring>

#include "report/runtime_error.h"

namespace lodscan {

bool StandardStreamsInteractive() { return isatty(0) && isatty(1); }

Output::Output(std::FILE* console, bool interactive)
    : console_(console != nullptr ? console : stdout), interactive_(interactive) {}

Output::~Output() {
  if (result_ != nullptr) std::fclose(result_);
}

void Output::Put(const char* s, size_t n) {
  if (n > 0) std::fwrite(s, 1, n, console_);
}

// The line break before a record, by its carriage-control character: a blank (and any
// other character) starts a new line, "0" leaves one empty line, "1" starts a new page
// (a form feed on a new line), "+" returns to the start of the current line.
void Output::CarriageControl(char control) {
  if (control == '+') {
    if (lineOpen_) Put("\r", 1);
    return;
  }
  if (lineOpen_) Put("\r\n", 2);
  if (control == '0') Put("\r\n", 2);
  if (control == '1') Put("\f", 1);
}

void Output::WriteConsole(const Record& record) {
  CarriageControl(record.len > 0 ? record.text[0] : ' ');
  if (record.len > 1) Put(record.text + 1, static_cast<size_t>(record.len - 1));
  lineOpen_ = true;
}

// The file is let go first (quietly: its error is the one reported), so the report
// comes once and nothing more is written to it.
void Output::ResultWriteFailed() {
  if (result_ != nullptr) std::fclose(result_);
  result_ = nullptr;
  char where[RESULT_NAME_CAP + 16];
  std::snprintf(where, sizeof where, "WRITE(%s)", resultName_);
  RuntimeError(ERR_WRITE, where, "the result file could not be written");
}

void Output::WriteResult(const Record& record) {
  if (result_ == nullptr) return;
  const size_t n = static_cast<size_t>(record.len);
  const bool ok = std::fwrite(record.text, 1, n, result_) == n && std::fwrite("\r\n", 1, 2, result_) == 2;
  if (!ok || std::fflush(result_) != 0) ResultWriteFailed();
}

void Output::Write(Channel channel, const Record& record) {
  if (channel == Channel::Console)
    WriteConsole(record);
  else
    WriteResult(record);
}

void Output::AnswerRead() {
  if (interactive_) lineOpen_ = false;
}

void Output::WriteDirect(const char* text) {
  if (lineOpen_) Put("\r\n", 2);
  const size_t n = std::strlen(text);
  Put(text, n);
  lineOpen_ = n > 0 && text[n - 1] != '\n';
}

void Output::EndConsoleLine() {
  if (lineOpen_) Put("\r\n", 2);
  lineOpen_ = false;
}

bool Output::ConsoleIsTerminal() const {
  const int fd = fileno(console_);
  return fd >= 0 && isatty(fd);
}

void Output::Flush() { std::fflush(console_); }

void Output::AttachResult(std::FILE* file, const char* name) {
  result_ = file;
  size_t n = name != nullptr ? std::strlen(name) : 0;
  while (n > 0 && name[n - 1] == ' ') --n;  // a blank-padded name is shown without its padding
  if (n >= sizeof resultName_) n = sizeof resultName_ - 1;
  if (n > 0) std::memcpy(resultName_, name, n);
  resultName_[n] = '\0';
}

long Output::ResultBytes() const {
  if (result_ == nullptr) return 0;
  const long at = std::ftell(result_);
  return at < 0 ? 0 : at;
}

void Output::CloseResult() {
  if (result_ == nullptr) return;
  if (std::fflush(result_) != 0) ResultWriteFailed();
  std::FILE* f = result_;
  result_ = nullptr;
  if (std::fclose(f) != 0) ResultWriteFailed();
}

}  // namespace lodscan
