#include "platform/render/PixelBuffer.h"

#include <sys/mman.h>

#include <new>

namespace platform {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// From here a buffer gets a mapping of its own.
constexpr std::size_t kLarge = std::size_t{1} << 20;
// Under the address sanitizer every buffer comes from the heap, where a read
// or write past its end is caught (in a mapping it would reach the rest of
// the huge page unseen).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapOnly = true;
#else
constexpr bool kHeapOnly = false;
#endif

std::size_t roundUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

}  // namespace

// A huge page needs an aligned stretch of its size: the mapping asks for one
// huge page more, then gives back what lies before and after the aligned part.
void* allocatePixels(std::size_t bytes) {
  if (bytes < kLarge || kHeapOnly) return ::operator new(bytes);
  const std::size_t length = roundUp(bytes, kHugePage);
  void* mapped =
      mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = roundUp(start, kHugePage);
  if (aligned > start) munmap(mapped, aligned - start);
  const std::uintptr_t end = start + length + kHugePage;
  if (end > aligned + length) munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
  // Where the system has no huge pages this fails and small pages serve.
  madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void freePixels(void* start, std::size_t bytes) {
  if (start == nullptr) return;
  if (bytes < kLarge || kHeapOnly) {
    ::operator delete(start);
  } else {
    munmap(start, roundUp(bytes, kHugePage));
  }
}

}  // namespace platform
