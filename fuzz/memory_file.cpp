// Files in memory for the fuzz targets: read from bytes, or written to nowhere.
#include "memory_file.h"

#include <sys/types.h>

#include <cstring>
#include <set>

namespace lodscan::fuzz {

namespace {

// The record behind each cookie: its own copy of the content, the read position into it, and the
// stream made over it, so that CloseLeftMemoryFiles can reach the stream from the record.
struct MemoryFile {
  std::string data;
  size_t at = 0;
  std::FILE* file = nullptr;
};

// Every memory file not yet closed: OpenCookie adds a record only once its stream exists, and
// CloseFile removes it just before deleting it.
std::set<MemoryFile*>& Open() {
  static std::set<MemoryFile*> open;
  return open;
}

// Copies what is left up to n bytes and moves the position on; once the position reaches the end
// it returns 0, which stdio reads as end of file. With 10 bytes, position 8 and n 4, it copies 2.
ssize_t ReadBytes(void* cookie, char* buf, size_t n) {
  auto* f = static_cast<MemoryFile*>(cookie);
  const size_t left = f->data.size() - f->at;
  const size_t taken = n < left ? n : left;
  if (taken > 0) std::memcpy(buf, f->data.data() + f->at, taken);
  f->at += taken;
  return static_cast<ssize_t>(taken);
}

// Reports all n bytes as written, so a write never comes up short.
ssize_t DropBytes(void*, const char*, size_t n) { return static_cast<ssize_t>(n); }

int CloseFile(void* cookie) {
  auto* f = static_cast<MemoryFile*>(cookie);
  // Erased before the delete, so the set never holds a freed record.
  Open().erase(f);
  delete f;
  return 0;
}

std::FILE* OpenCookie(std::string_view content, const char* mode, cookie_io_functions_t io) {
  auto* f = new MemoryFile{std::string(content), 0, nullptr};
  f->file = fopencookie(f, mode, io);
  // On failure the record is freed and never registered, and the caller gets null.
  if (f->file == nullptr) {
    delete f;
    return nullptr;
  }
  Open().insert(f);
  return f->file;
}

}  // namespace

std::FILE* OpenMemoryFile(std::string_view content) {
  return OpenCookie(content, "r", cookie_io_functions_t{ReadBytes, nullptr, nullptr, CloseFile});
}

std::FILE* OpenDiscardFile() {
  return OpenCookie({}, "w", cookie_io_functions_t{nullptr, DropBytes, nullptr, CloseFile});
}

void CloseLeftMemoryFiles() {
  // A copy, because each fclose runs CloseFile, which erases from the live set while this loop
  // walks it.
  const std::set<MemoryFile*> left = Open();
  for (MemoryFile* f : left) std::fclose(f->file);
}

std::vector<std::string> SplitSections(std::string_view data, std::string_view mark, size_t count) {
  std::vector<std::string> parts(count);
  size_t part = 0;
  size_t start = 0;
  while (part + 1 < count) {
    // A mark line: the mark at the start of the data or after a line feed, then a line feed.
    size_t at = data.find(mark, start);
    // A match counts only at the start of a line and followed by a line feed or the end of the
    // data; "x--8<--" or "--8<--x" is passed over.
    while (at != std::string_view::npos) {
      const bool lineStart = at == 0 || data[at - 1] == '\n';
      const size_t after = at + mark.size();
      if (lineStart && (after == data.size() || data[after] == '\n')) break;
      at = data.find(mark, at + 1);
    }
    if (at == std::string_view::npos) break;
    parts[part++] = std::string(data.substr(start, at - start));
    // Skips the mark and its line feed; a mark at the very end of the data has no line feed to
    // skip.
    start = at + mark.size() + (at + mark.size() < data.size() ? 1 : 0);
  }
  // The last part found takes the rest; parts after it stay empty when there are fewer marks than
  // count - 1.
  parts[part] = std::string(data.substr(start < data.size() ? start : data.size()));
  return parts;
}

}  // namespace lodscan::fuzz
