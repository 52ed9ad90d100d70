// Fuzz target: a format text and a record, read into several kinds of destination.
//
// Input: line 1 lists the destinations, one letter each (i 32-bit integer, h 16-bit
// integer, r real, a text of 12 characters, t text of 255; other bytes are passed over);
// line 2 is the format text, blank-padded to 255 characters as the data file's format
// lines are; the rest is the file read. Up to three reads are made in a row, as the data
// file's individuals are read. Guard bytes around every destination must stay untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "input/field_reader.h"
#include "input/text_unit.h"
#include "memory_file.h"
#include "report/run_end.h"
#include "core/limits.h"

namespace lodscan {
namespace {

constexpr size_t MAX_DESTS = 64;
constexpr size_t GUARD = 16;
constexpr unsigned char GUARD_BYTE = 0xA5;
constexpr int READS = 3;

void Require(bool condition) {
  if (!condition) std::abort();
}

// One destination between guard bytes.
struct Slot {
  Dest::Kind kind;
  int len;
  std::vector<unsigned char> bytes;  // GUARD, the destination, GUARD

  Slot(Dest::Kind k, int size) : kind(k), len(size), bytes(GUARD + static_cast<size_t>(size) + GUARD, GUARD_BYTE) {}
  void* Place() { return bytes.data() + GUARD; }
  Dest AsDest() {
    switch (kind) {
      case Dest::Kind::Int2: return DestOf(*new (Place()) int16_t(0));
      case Dest::Kind::Int4: return DestOf(*new (Place()) int32_t(0));
      case Dest::Kind::Real8: return DestOf(*new (Place()) double(0.0));
      default:
        std::memset(Place(), ' ', static_cast<size_t>(len));
        return DestText(static_cast<char*>(Place()), len);
    }
  }
  bool GuardsKept() const {
    for (size_t k = 0; k < GUARD; ++k) {
      if (bytes[k] != GUARD_BYTE || bytes[bytes.size() - 1 - k] != GUARD_BYTE) return false;
    }
    return true;
  }
};

std::string_view TakeLine(std::string_view& rest) {
  const size_t end = rest.find('\n');
  const std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return line;
}

long LineCount(std::string_view text) {
  long lines = 0;
  for (char c : text) lines += c == '\n';
  return lines + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

}  // namespace
}  // namespace lodscan

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lodscan;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view kinds = TakeLine(rest);
  const std::string_view formatLine = TakeLine(rest);

  std::vector<std::unique_ptr<Slot>> slots;
  for (char c : kinds) {
    if (slots.size() >= MAX_DESTS) break;
    switch (c) {
      case 'i': slots.push_back(std::make_unique<Slot>(Dest::Kind::Int4, 4)); break;
      case 'h': slots.push_back(std::make_unique<Slot>(Dest::Kind::Int2, 2)); break;
      case 'r': slots.push_back(std::make_unique<Slot>(Dest::Kind::Real8, 8)); break;
      case 'a': slots.push_back(std::make_unique<Slot>(Dest::Kind::Text, PNAME_LEN)); break;
      case 't': slots.push_back(std::make_unique<Slot>(Dest::Kind::Text, TEXT_LEN)); break;
      default: break;
    }
  }
  std::vector<Dest> dests;
  for (auto& s : slots) dests.push_back(s->AsDest());

  char format[TEXT_LEN];
  std::memset(format, ' ', sizeof format);
  const size_t formatLen = formatLine.size() < sizeof format ? formatLine.size() : sizeof format;
  if (formatLen > 0) std::memcpy(format, formatLine.data(), formatLen);

  const long lines = LineCount(rest);
  TextUnit unit;
  UnitAttach(unit, fuzz::OpenMemoryFile(rest), "record.dat");
  for (int read = 0; read < READS; ++read) {
    const long before = unit.lineNo;
    try {
      FieldRead(unit, format, TEXT_LEN, dests.data(), static_cast<int>(dests.size()));
    } catch (const RunEnd& end) {
      Require(end.status == 1);
      break;
    }
    // Every read starts on a new line and never counts lines the file does not hold.
    Require(unit.lineNo > before && unit.lineNo <= lines);
  }
  Require(unit.lineNo <= lines);
  for (const auto& s : slots) Require(s->GuardsKept());
  UnitClose(unit);
  return 0;
}
