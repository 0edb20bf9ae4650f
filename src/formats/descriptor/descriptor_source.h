#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace quib {

// Where a descriptor's bytes come from: read block by block from the first byte, so that no
// descriptor is ever held whole in memory.
class DescriptorSource {
 public:
  virtual ~DescriptorSource() = default;

  // Fills buffer with the next bytes; fewer than size only at the end. Throws EReadError.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // The number of bytes, when it is known before they are read.
  virtual std::optional<std::uint64_t> KnownSize() const = 0;
  // Starts again at the first byte, so that a parse error can quote its line; false when the
  // bytes cannot be read a second time (a pipe).
  virtual bool Rewind() = 0;
};

// Bytes already in memory.
class MemoryDescriptorSource : public DescriptorSource {
 public:
  explicit MemoryDescriptorSource(std::string_view bytes) : bytes_(bytes) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min(size, bytes_.size() - at_);
    if (count > 0) std::memcpy(buffer, bytes_.data() + at_, count);
    at_ += count;
    return count;
  }
  std::optional<std::uint64_t> KnownSize() const override { return bytes_.size(); }
  bool Rewind() override {
    at_ = 0;
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

}  // namespace quib
