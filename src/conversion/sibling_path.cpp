#include "conversion/sibling_path.h"

#include <string>

namespace quib {

std::filesystem::path SiblingPath(const std::filesystem::path& path, std::string_view extension) {
  // Worked on the text, because std::filesystem's own extension rules treat "arial." and
  // ".quib" differently from ours.
  std::string text = path.native();
  const std::size_t name_start = text.rfind('/') == std::string::npos ? 0 : text.rfind('/') + 1;
  const std::size_t dot = text.rfind('.');
  if (dot != std::string::npos && dot >= name_start) text.erase(dot);
  text += extension;
  return text;
}

std::filesystem::path SiblingPathIn(const std::filesystem::path& folder,
                                    const std::filesystem::path& path, std::string_view extension) {
  return folder / SiblingPath(path.filename(), extension);
}

}  // namespace quib
