// The two output channels: the console with its carriage control, and the result file.
#pragma once

#include <cstdio>

#include "report/record.h"

namespace lodscan {

enum class Channel { Console, Result };

// Writes one record to a channel. Console: the first character is carriage control and
// is not shown; CR LF is written before the record unless the console line is finished
// (program start, or right after an answer typed at an interactive console). Result file:
// the whole record, then CR LF, flushed at once; a failed write lets the file go and ends
// the run with a WRITE report. Nothing is written while no result file is attached.
void WriteRecord(Channel channel, const Record& record);

// Console set-up: where console output goes and whether keyboard and screen are one
// terminal. The default is standard output, interactive when stdin and stdout are both
// terminals. Resets the line state (nothing written yet). A null stream means stdout.
void ConsoleSetStream(std::FILE* out, bool interactive);

// Tells the console that an answer has just been read from the keyboard.
void ConsoleAnswerRead();

// Writes text directly, not as a record (the stop line, the file-name prompt):
// CR LF first when the console line is unfinished.
void ConsoleWriteDirect(const char* text);

void ConsoleFlush();

// The result file: opened by the run sequence (binary mode, emptied), replaced from its
// start. The name (trailing blanks dropped) is the one the WRITE report gives. Closing
// flushes and closes the file; a failure there is a WRITE report too.
void ResultAttach(std::FILE* file, const char* name);
void ResultClose();
bool ResultIsOpen();

}  // namespace lodscan
