#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quib {

// Every texture starts with a 128-byte DDS header. Packing drops it unread; unpacking writes this
// fixed one, where only the width and the height vary.
inline constexpr std::size_t kDdsHeaderSize = 128;

std::array<unsigned char, kDdsHeaderSize> MakeDdsHeader(std::int32_t width, std::int32_t height);

}  // namespace quib
