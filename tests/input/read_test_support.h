// Test helpers of the readers: text units over temporary files, and run-end capture.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "input/free_form_reader.h"
#include "input/text_unit.h"
#include "report/run_end.h"

namespace lodscan::testing_support {

// A temporary file holding `content`, rewound for reading.
inline std::FILE* TempFileWith(const std::string& content) {
  std::FILE* f = std::tmpfile();
  if (f == nullptr) return nullptr;
  if (!content.empty()) std::fwrite(content.data(), 1, content.size(), f);
  std::rewind(f);
  return f;
}

// Everything written to `f` so far (it is flushed and rewound first).
inline std::string Contents(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string text;
  char buf[256];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  return text;
}

// A text unit named "data.dat" over a temporary file.
struct TempUnit {
  TextUnit unit;
  explicit TempUnit(const std::string& content) { UnitAttach(unit, TempFileWith(content), "  data.dat "); }
  ~TempUnit() { UnitClose(unit); }
  TempUnit(const TempUnit&) = delete;
  TempUnit& operator=(const TempUnit&) = delete;
};

// A free-form input stream named "console" over a temporary file.
struct TempInput {
  FreeInput input;
  explicit TempInput(const std::string& content) { input.in = TempFileWith(content); }
  ~TempInput() {
    if (input.in != nullptr) std::fclose(input.in);
  }
  TempInput(const TempInput&) = delete;
  TempInput& operator=(const TempInput&) = delete;
};

// Runs `action`, which must end the run with a run-time error (status 1); returns the
// report the run writes to standard error ("" and a test failure when the run does not end).
template <class Action>
std::string RunTimeErrorReport(Action action) {
  try {
    action();
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.status, 1);
    return end.report;
  }
  ADD_FAILURE() << "the read did not end the run";
  return "";
}

}  // namespace lodscan::testing_support
