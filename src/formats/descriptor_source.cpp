/*
 * Serves bytes held in memory as a stream: reads shorten near the end, then return zero until a
 * rewind.
 */
#include "formats/descriptor_source.h"

#include <algorithm>
#include <cstring>

namespace quib {

std::size_t MemoryDescriptorSource::Read(char* buffer, std::size_t size) {
  const std::size_t count = std::min(size, bytes_.size() - at_);
  if (count > 0) std::memcpy(buffer, bytes_.data() + at_, count);
  at_ += count;
  return count;
}

bool MemoryDescriptorSource::Rewind() {
  at_ = 0;
  return true;
}

}  // namespace quib
