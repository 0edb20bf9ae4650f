#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace quib {

// Asks the kernel to back a large buffer that is not touched yet with huge pages. Filling tens of
// megabytes page by page costs thousands of page faults, which dominate the time to load a large
// descriptor; with 2 MiB pages they are a handful. Only whole huge pages inside the buffer are
// affected; where the system does not offer them this changes nothing.
inline void AdviseHugePages(const void* data, std::size_t bytes) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace quib
