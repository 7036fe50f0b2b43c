// The allocator of pixel buffers. A large buffer (a frame, a full-screen
// picture) is a mapping of fresh pages of its own, on huge pages where the
// system offers them; a small one comes from the heap. Either way it is zero
// when made, and an element made without a value is left so, untouched.
//
// Why: the frame buffer is made before the window system's start, which
// forks the process, and every page written before that fork is copied again
// at its next write; and a full-screen buffer written for the first time
// takes one page fault on a huge page instead of one for each of its 300
// small pages (in a virtual machine a fault costs 10-15 µs).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace platform {

// Zeroed memory for `bytes`; freed with the same count.
void* allocateFreshPages(std::size_t bytes);
void freeFreshPages(void* start, std::size_t bytes);

template <typename T>
struct FreshPages {
  using value_type = T;

  FreshPages() = default;
  template <typename U>
  FreshPages(const FreshPages<U>& /*other*/) {}

  T* allocate(std::size_t n) { return static_cast<T*>(allocateFreshPages(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { freeFreshPages(p, n * sizeof(T)); }

  // Made without a value: left as allocated, which is zero.
  template <typename U>
  void construct(U* p) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...);
  }

  template <typename U>
  bool operator==(const FreshPages<U>& /*other*/) const {
    return true;
  }
};

// 0x00RRGGBB or 0xAARRGGBB pixels.
using PixelBuffer = std::vector<std::uint32_t, FreshPages<std::uint32_t>>;

}  // namespace platform
