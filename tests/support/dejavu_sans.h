#pragma once

#include <fstream>
#include <iterator>
#include <vector>

namespace quib::test {

// A real font, from Debian's fonts-dejavu-core, for the tests that make fonts. The Windows tests
// run under Wine, which shows the Linux file system as drive Z:.
#ifdef _WIN32
inline constexpr const char* kDejaVuSansPath =
    R"(Z:\usr\share\fonts\truetype\dejavu\DejaVuSans.ttf)";
#else
inline constexpr const char* kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
#endif

inline std::vector<unsigned char> DejaVuSansBytes() {
  std::ifstream file(kDejaVuSansPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace quib::test
