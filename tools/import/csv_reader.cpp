// Comma-separated records read byte by byte, with the line and the column of every fault.
#include "import/csv_reader.h"

#include "common/tool_error.h"

namespace lodscan::import {

using toolkit::Fail;
using toolkit::Place;

namespace {

// Peek and Take give bytes as unsigned char values from 0 to 255, so END can never be mistaken for
// a byte.
constexpr int END = std::char_traits<char>::eof();

bool EndsField(int c) { return c == ',' || c == '\r' || c == '\n' || c == END; }

}  // namespace

// Bytes are read straight from the stream's buffer.
CsvReader::CsvReader(std::istream& in, std::string file, std::uint64_t maxBytes, std::size_t maxColumns)
    : in_(in.rdbuf()), file_(std::move(file)), maxBytes_(maxBytes), maxColumns_(maxColumns) {}

void CsvReader::Fault(const std::string& what) const { Fail(Place{file_, line_, column_}, what); }

int CsvReader::Peek() {
  if (!pending_.empty()) return static_cast<unsigned char>(pending_.front());
  return in_ == nullptr ? END : in_->sgetc();
}

// A byte from pending_ is taken before the stream.
int CsvReader::Take() {
  int c = END;
  if (!pending_.empty()) {
    c = static_cast<unsigned char>(pending_.front());
    pending_.erase(0, 1);
  } else if (in_ != nullptr) {
    c = in_->sbumpc();
  }
  if (c == END) return c;
  // The byte limit is checked only after END is ruled out, so the end of the file is never
  // counted. The message gives the limit in MB, maxBytes_ >> 20.
  if (++bytes_ > maxBytes_) {
    Fault("the file goes on beyond " + std::to_string(maxBytes_ >> 20) +
          " MB; a cross the program can analyse (at most 500 individuals and 100 markers) is far "
          "smaller: is this the right file?");
  }
  if (c == '\0') Fault("a NUL byte: this is not a text file");
  // CR LF counts as one line, on its LF; a lone CR counts on its own.
  if (c == '\n' || (c == '\r' && Peek() != '\n')) ++line_;
  return c;
}

// Matched bytes are held in pending_; on a mismatch partway through, they stay there and are read
// as data.
void CsvReader::SkipByteOrderMark() {
  static const char mark[] = "\xEF\xBB\xBF";
  for (int k = 0; k < 3; ++k) {
    if (in_ == nullptr || in_->sgetc() != static_cast<unsigned char>(mark[k])) return;
    pending_.push_back(static_cast<char>(in_->sbumpc()));
  }
  pending_.clear();  // the whole mark was there
  // A removed mark still counts towards the byte limit.
  bytes_ += 3;
}

// Takes CR LF, LF or a lone CR as one line end.
void CsvReader::TakeLineEnd() {
  if (Peek() == '\r') Take();
  if (Peek() == '\n') Take();
}

// Empty lines carry no record; false at the end of the file.
bool CsvReader::SkipEmptyLines() {
  for (;;) {
    const int c = Peek();
    if (c == END) return false;
    if (c != '\r' && c != '\n') return true;
    TakeLineEnd();
  }
}

void CsvReader::ReadPlain(std::string& field) {
  while (!EndsField(Peek())) {
    if (Peek() == '"') {
      Fault(
          "a quote inside a field that does not begin with one; a field holding quotes must be "
          "quoted as a whole, with its quotes doubled");
    }
    field.push_back(static_cast<char>(Take()));
  }
}

void CsvReader::ReadQuoted(std::string& field) {
  const long opened = line_;
  Take();  // the opening quote
  for (;;) {
    const int c = Take();
    if (c == END) {
      // The fault is reported at the line where the field opened, not at the end of the file.
      line_ = opened;
      Fault("the quoted field that begins here has no closing quote before the end of the file");
    }
    if (c == '"') {
      // A doubled quote stands for one quote; a single quote closes the field.
      if (Peek() != '"') break;
      Take();
    }
    field.push_back(static_cast<char>(c));
  }
  if (!EndsField(Peek())) Fault("text after the closing quote of a quoted field");
}

bool CsvReader::Next(CsvRecord& record) {
  if (!started_) {
    started_ = true;
    // The byte-order mark is looked for only on the first call.
    SkipByteOrderMark();
  }
  column_ = 0;
  if (!SkipEmptyLines()) return false;
  record.fields.clear();
  record.lines.clear();
  record.line = line_;
  for (;;) {
    // column_ is 1-based while fields are read and 0 while empty lines are skipped.
    column_ = static_cast<long>(record.fields.size()) + 1;
    // The check comes before a field is added, so a record holds at most maxColumns_ fields.
    if (record.fields.size() >= maxColumns_) Fault("more than " + std::to_string(maxColumns_) + " columns");
    record.lines.push_back(line_);
    record.fields.emplace_back();
    if (Peek() == '"')
      ReadQuoted(record.fields.back());
    else
      ReadPlain(record.fields.back());
    // A trailing comma yields an empty last field: "a,b," gives three fields.
    if (Peek() != ',') break;
    Take();
  }
  TakeLineEnd();
  return true;
}

}  // namespace lodscan::import
