// Fuzz target: the free-form reader of the console answers, and the whole-line reads of names.
//
// Input: the console text. Reads are made in turn, a real, an integer, a whole line, as
// the dialogue does (the step, the number of permutations, a file name), until the text
// ends or eight reads are done.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "input/free_form_reader.h"
#include "memory_file.h"
#include "report/run_end.h"

namespace {

constexpr int READS = 8;

void Require(bool condition) {
  if (!condition) std::abort();
}

long LineCount(std::string_view text) {
  long lines = 0;
  for (char c : text) lines += c == '\n';
  return lines + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lodscan;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const long lines = LineCount(text);
  FreeInput input;
  input.in = fuzz::OpenMemoryFile(text);
  double real = 0.0;
  int32_t integer = 0;
  std::string line;
  try {
    for (int k = 0; k < READS; ++k) {
      const long before = input.lineNo;
      switch (k % 3) {
        case 0:
          FreeFormRead(input, real);
          Require(std::isfinite(real));  // a number too large for a real is an overflow error
          break;
        case 1: FreeFormRead(input, integer); break;
        default:
          if (!ReadWholeLine(input, line)) k = READS;
          break;
      }
      // Each read takes at least its own line, and none that the text does not hold.
      Require(k == READS || input.lineNo > before);
      Require(input.lineNo <= lines);
    }
  } catch (const RunEnd& end) {
    Require(end.status == 1);
  }
  Require(input.lineNo <= lines);
  std::fclose(input.in);
  return 0;
}
