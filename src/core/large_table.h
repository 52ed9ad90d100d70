// A large table of plain values that the program fills itself: not zeroed, on huge pages.
#pragma once

#include <cstddef>
#include <memory>
#include <cstring>
#include <new>
#include <type_traits>

namespace lodscan {

// Takes `bytes` of memory, uninitialised; from 1 MiB on aligned to 2 MiB, with the system
// asked to back it with huge pages where it can (one page fault and one address translation
// per 2 MiB instead of per 4 KiB). Throws std::bad_alloc when the memory cannot be had.
void* TakeLargeMemory(std::size_t bytes);
void GiveLargeMemory(void* memory);

// A table of `count` plain values in such memory, not zeroed.
template <class T>
class LargeTable {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  LargeTable() = default;
  explicit LargeTable(std::size_t count)
      : values_(static_cast<T*>(TakeLargeMemory(count * sizeof(T)))), count_(count) {}
  LargeTable(const LargeTable& other) : LargeTable(other.count_) {
    if (count_ > 0) std::memcpy(values_.get(), other.values_.get(), count_ * sizeof(T));
  }
  LargeTable& operator=(const LargeTable& other) {
    LargeTable copy(other);
    std::swap(values_, copy.values_);
    std::swap(count_, copy.count_);
    return *this;
  }
  LargeTable(LargeTable&&) noexcept = default;
  LargeTable& operator=(LargeTable&&) noexcept = default;

  T* data() { return values_.get(); }
  const T* data() const { return values_.get(); }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void clear() {
    values_.reset();
    count_ = 0;
  }

 private:
  struct Give {
    void operator()(T* values) const { GiveLargeMemory(values); }
  };
  std::unique_ptr<T, Give> values_;
  std::size_t count_ = 0;
};

}  // namespace lodscan
