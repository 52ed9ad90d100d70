// The run record NAME.run.tsv: rows of what a run was made from, each appended and flushed as it becomes known.
#include "report/run_record.h"

#include <charconv>
#include <stdexcept>

#include "core/field_table.h"
#include "report/runtime_error.h"

namespace lodscan {

// Holds one open run-record file and its name. Attach writes the table header, Add turns a field,
// index and value into a row, and Put writes and flushes each text. Close or Drop lets the file
// go. A failed write drops the file first, then ends the run through RuntimeError with ERR_WRITE.
RunRecord::~RunRecord() { Drop(); }

void RunRecord::Attach(std::FILE* file, const std::string& name) {
  Drop();
  file_ = file;
  name_ = name;
  Put(std::string(FIELD_TABLE_HEADER));
}

void RunRecord::Add(const std::string& field, int64_t index, const std::string& value) {
  if (file_ == nullptr) return;
  std::string row;
  try {
    row = FieldRowText({field, index, value});
  } catch (const std::invalid_argument&) {
    WriteFailed(("the value of " + field + " holds a tab or a line end, which a row of the run record "
                 "cannot hold")
                    .c_str());
  }
  Put(row);
}

void RunRecord::Put(const std::string& text) {
  if (file_ == nullptr) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
    WriteFailed("the run record could not be written");
  }
}

void RunRecord::Close() {
  if (file_ == nullptr) return;
  // The file is let go before fclose, so WriteFailed's Drop does not close it a second time.
  std::FILE* f = file_;
  file_ = nullptr;
  if (std::fclose(f) != 0) WriteFailed("the run record could not be written");
}

void RunRecord::Drop() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

void RunRecord::WriteFailed(const char* description) {
  Drop();
  const std::string where = "WRITE(" + name_ + ")";
  RuntimeError(ERR_WRITE, where.c_str(), description);
}

std::string RoundTripText(double x) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, x);
  // A conversion that does not fit the 64 bytes gives the text NaN.
  return error == std::errc{} ? std::string(text, end) : std::string("NaN");
}

}  // namespace lodscan
