// The run-time error reports on standard error, and the signal that ends a run.
#pragma once

namespace lodscan {

// Thrown to end the run; main() catches it, flushes the channels and exits with `status`.
// Everything written before the end stays written.
struct RunEnd {
  int status;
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

// Writes the run-time error report to standard error:
//   "\nrun-time error <number>: <where>\n- <description>\n"
// (where is for example "READ(hyper.dat)", "WRITE(out.res)" or "MATH")
// and ends the run with exit status 1.
[[noreturn]] void RuntimeError(int number, const char* where, const char* description);

// A floating-point error (invalid operation, division by zero, overflow, a negative
// number raised to a real power): report ": MATH" with `description`, exit status 1.
[[noreturn]] void MathError(const char* description);

// The memory for the tables of a data file's counts cannot be had: report ": MEMORY" with
// the counts and the size of the largest table, exit status 1.
[[noreturn]] void OutOfMemory(int nind, int ntrait, int nmark);

}  // namespace lodscan
