// The output channels of a run: the console with its carriage control, the result file and the run record.
#pragma once

#include <cstdio>
#include <string>

#include "report/record.h"
#include "report/run_record.h"

namespace lodscan {

enum class Channel { Console, Result };

// Whether keyboard and screen are one terminal: standard input and standard output both are.
bool StandardStreamsInteractive();

// The console and the result file of one run. The run makes one and hands it to every reader
// and writer; a test makes its own over a file of its choice.
class Output {
 public:
  // Console lines go to `console` (standard output when null); `interactive` tells whether
  // keyboard and screen are one terminal. No result file is attached yet.
  explicit Output(std::FILE* console = nullptr, bool interactive = false);
  // A result file still attached is closed quietly: the end of the run has reported already.
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Writes one record to a channel. Console: the first character is carriage control and
  // is not shown; CR LF is written before the record unless the console line is finished
  // (nothing written yet, or right after an answer typed at an interactive console). Result
  // file: the whole record, then CR LF, flushed at once; a failed write lets the file go and
  // ends the run with a WRITE report. Nothing is written while no result file is attached.
  void Write(Channel channel, const Record& record);

  // Tells the console that an answer has just been read from the keyboard.
  void AnswerRead();

  // Writes text directly, not as a record (the stop line, the file-name prompt): CR LF
  // first when the console line is unfinished.
  void WriteDirect(const char* text);

  // Writes now the CR LF that the next record would write first, so that another stream on
  // the same terminal (the progress display) can use the line below. The bytes of the
  // console stay the same.
  void EndConsoleLine();
  bool ConsoleIsTerminal() const;

  void Flush();

  // The result file: opened by the run sequence (binary mode, emptied), replaced from its
  // start. The name (trailing blanks dropped) is the one the WRITE report gives. Closing
  // flushes and closes the file; a failure there is a WRITE report too.
  void AttachResult(std::FILE* file, const char* name);
  void CloseResult();
  bool ResultIsOpen() const { return result_ != nullptr; }
  // The bytes written to the result file so far (0 when none is attached).
  long ResultBytes() const;

  // Quiet: the console leaves out the lines of every scan position and of every permutation
  // (the result file keeps them all).
  bool quiet = false;

  // The run record beside the result file (attached just before the result file opens).
  RunRecord record;

  // The effects table beside the result file, written after the real data's scan; empty
  // when the run writes none (a result file that is not a regular file).
  std::string effectsTable;

 private:
  void Put(const char* s, size_t n);
  void CarriageControl(char control);
  void WriteConsole(const Record& record);
  void WriteResult(const Record& record);
  [[noreturn]] void ResultWriteFailed();

  static constexpr int RESULT_NAME_CAP = 300;

  std::FILE* console_;
  bool interactive_;
  bool lineOpen_ = false;  // something stands on the current line (the break is still due)
  std::FILE* result_ = nullptr;
  char resultName_[RESULT_NAME_CAP] = {};
};

}  // namespace lodscan
