// The run record NAME.run.tsv: rows of what a run was made from, each appended and flushed as it becomes known.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace lodscan {

// The field table (core/field_table.h) beside the result file. A run attaches it when the
// result file opens and appends its rows one by one, each flushed at once, so that a run
// that stops early leaves every row known until then. Nothing is written while no file is
// attached. A failed write lets the file go and ends the run with run-time error 30 naming
// it, as for the result file.
class RunRecord {
 public:
  RunRecord() = default;
  // A record still attached is closed quietly: the end of the run has reported already.
  ~RunRecord();
  RunRecord(const RunRecord&) = delete;
  RunRecord& operator=(const RunRecord&) = delete;

  // Takes the open file (emptied) and writes the table's header line.
  void Attach(std::FILE* file, const std::string& name);
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Name() const { return name_; }

  // Appends one row. A value that a row cannot hold (a tab, a line end) is a write error
  // too: the row would not read back.
  void Add(const std::string& field, int64_t index, const std::string& value);
  void Add(const std::string& field, const std::string& value) { Add(field, 0, value); }

  // Closes the file; a failure is a write error.
  void Close();
  // Closes the file without a report (when the run has ended otherwise).
  void Drop();

 private:
  void Put(const std::string& text);
  [[noreturn]] void WriteFailed(const char* description);

  std::FILE* file_ = nullptr;
  std::string name_;
};

// The text of a number that reads back as the same 8-byte real (shortest round trip).
std::string RoundTripText(double x);

}  // namespace lodscan
