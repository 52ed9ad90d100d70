// The run-time error reports on standard error, and the signal that ends a run.
#pragma once

#include <string>

namespace lodscan {

// The exit statuses of the program: the run finished; the run ended early (an input check
// stopped it, or a run-time read, write or floating-point error); the command line was wrong.
inline constexpr int EXIT_FINISHED = 0;
inline constexpr int EXIT_ENDED_EARLY = 1;
inline constexpr int EXIT_COMMAND_LINE = 2;

// Thrown to end the run; the run catches it, flushes the console, writes `report` (if any)
// to standard error and exits with `status`. Everything written before the end stays written.
struct RunEnd {
  int status;
  std::string report;  // the run-time error report, written after the console is flushed
};

// Error numbers of the run-time error reports on standard error.
enum RuntimeErrorNumber : int {
  ERR_END_OF_FILE = 24,
  ERR_INVALID_NUMBER = 25,
  ERR_OVERFLOW = 26,
  ERR_DESCRIPTOR_MISMATCH = 27,
  ERR_FORMAT = 28,
  ERR_INVALID_REPEAT = 29,
  ERR_WRITE = 30,
  ERR_MATH = 31,
  ERR_OPEN = 32,
  ERR_MEMORY = 33,
};

// Ends the run with exit status EXIT_ENDED_EARLY and the run-time error report
//   "\nrun-time error <number>: <where>\n- <description>\n"
// (where is for example "READ(hyper.dat)", "WRITE(out.res)" or "MATH").
[[noreturn]] void RuntimeError(int number, const char* where, const char* description);

// A floating-point error (invalid operation, division by zero, overflow, a negative
// number raised to a real power): report ": MATH" with `description`, exit status 1.
[[noreturn]] void MathError(const char* description);

// The memory for the tables of a data file's counts cannot be had: report ": MEMORY" with
// the counts and the size of the largest table, exit status 1.
[[noreturn]] void OutOfMemory(int nind, int ntrait, int nmark);

}  // namespace lodscan
