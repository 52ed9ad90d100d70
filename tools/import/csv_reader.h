// A reader of comma-separated records by the quoting rules of RFC 4180, one record at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace lodscan::import {

// Far more than a cross the program can take (9999 individuals, 9999 markers: some 200 MB
// of CSV) ever needs; a larger file is taken for the wrong file rather than read to its end.
inline constexpr std::uint64_t MAX_CSV_BYTES = std::uint64_t{1} << 30;
inline constexpr std::size_t MAX_CSV_COLUMNS = 100000;

// Text held in memory as a stream buffer, so that it can be read more than once without a
// copy; the text must outlive the buffer, which only reads it.
class TextBuffer : public std::streambuf {
 public:
  explicit TextBuffer(std::string_view text) {
    char* begin = const_cast<char*>(text.data());
    setg(begin, begin, begin + text.size());
  }
};

struct CsvRecord {
  std::vector<std::string> fields;  // unquoted, doubled quotes made single
  std::vector<long> lines;          // the line on which each field begins
  long line = 0;                    // the line on which the record begins
};

// Fields are separated by commas; a field that begins with a quote runs to the matching
// quote and may hold commas, line ends and doubled quotes. Records end at CR LF, LF or a
// lone CR. A UTF-8 byte-order mark at the start is skipped, and so are empty lines.
// Faults (a stray quote, an unclosed quote, a NUL byte, a file or record beyond the
// limits) end the import with the line and the column.
class CsvReader {
 public:
  CsvReader(std::istream& in, std::string file, std::uint64_t maxBytes = MAX_CSV_BYTES,
            std::size_t maxColumns = MAX_CSV_COLUMNS);

  // The next record; false at the end of the file.
  bool Next(CsvRecord& record);

  const std::string& file() const { return file_; }
  long line() const { return line_; }  // the line the reader has come to

 private:
  int Peek();
  int Take();
  void SkipByteOrderMark();
  bool SkipEmptyLines();
  void TakeLineEnd();
  void ReadPlain(std::string& field);
  void ReadQuoted(std::string& field);
  [[noreturn]] void Fault(const std::string& what) const;

  std::streambuf* in_;
  std::string file_;
  std::uint64_t maxBytes_;
  std::size_t maxColumns_;
  std::string pending_;  // bytes looked at and given back (the start of the file)
  std::uint64_t bytes_ = 0;
  long line_ = 1;
  long column_ = 0;
  bool started_ = false;
};

}  // namespace lodscan::import
