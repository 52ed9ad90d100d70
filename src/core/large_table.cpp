// Large tables on huge pages, not zeroed.
#include "core/large_table.h"

#include <sys/mman.h>

#include <cstdlib>

namespace lodscan {

namespace {

constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;
constexpr std::size_t SMALL = std::size_t{1} << 20;  // below: ordinary memory

}  // namespace

void* TakeLargeMemory(std::size_t bytes) {
  if (bytes == 0) return nullptr;
  if (bytes < SMALL) {
    void* memory = std::malloc(bytes);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
  }
  const std::size_t rounded = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
  void* memory = std::aligned_alloc(HUGE_PAGE, rounded);
  if (memory == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  // Only advice: where huge pages are not to be had, the table takes ordinary ones.
  madvise(memory, rounded, MADV_HUGEPAGE);
#endif
  return memory;
}

void GiveLargeMemory(void* memory) { std::free(memory); }

}  // namespace lodscan
