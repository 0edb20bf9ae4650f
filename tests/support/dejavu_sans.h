#pragma once

#include <fstream>
#include <iterator>
#include <vector>

namespace quib::test {

// A real font, from Debian's fonts-dejavu-core, for the tests that make fonts.
inline constexpr const char* kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline std::vector<unsigned char> DejaVuSansBytes() {
  std::ifstream file(kDejaVuSansPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace quib::test
