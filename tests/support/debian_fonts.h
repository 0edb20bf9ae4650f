#pragma once

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quib::test {

// Real fonts, from Debian's fonts-dejavu-core and fonts-urw-base35, for the tests that make
// fonts. The Windows tests run under Wine, which shows the Linux file system as drive Z:.
#ifdef _WIN32
inline constexpr const char* kDejaVuSansPath =
    R"(Z:\usr\share\fonts\truetype\dejavu\DejaVuSans.ttf)";
#else
inline constexpr const char* kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
#endif

// A font file of Debian's by its Linux path, as the program under test names it (under Wine,
// drive Z: is the Linux file system).
inline std::string DebianFontPath(const std::string& linux_path) {
#ifdef _WIN32
  std::string path = "Z:" + linux_path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
#else
  return linux_path;
#endif
}

// The bytes of a font file given by its Linux path.
inline std::vector<unsigned char> DebianFontBytes(const std::string& linux_path) {
#ifdef _WIN32
  std::ifstream file("Z:" + linux_path, std::ios::binary);
#else
  std::ifstream file(linux_path, std::ios::binary);
#endif
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::vector<unsigned char> DejaVuSansBytes() {
  return DebianFontBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

}  // namespace quib::test
