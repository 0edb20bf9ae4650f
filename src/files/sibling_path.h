#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quib {

// The path of another file of the same font: same folder and base name, another extension.
// The extension is the file name's part from its last dot on; a dot in a folder name does not
// count, and a name without a dot gets the new extension appended. arial.big.quib -> arial.big.xml,
// "arial." -> arial.xml.
inline std::filesystem::path SiblingPath(const std::filesystem::path& path,
                                         std::string_view extension) {
  // Worked on the text, because std::filesystem's own extension rules treat "arial." and
  // ".quib" differently from ours.
  using Text = std::filesystem::path::string_type;
  Text text = path.native();
  const Text separators = {Text::value_type('/'), std::filesystem::path::preferred_separator};
  const std::size_t last_separator = text.find_last_of(separators);
  const std::size_t name_start = last_separator == Text::npos ? 0 : last_separator + 1;
  const std::size_t dot = text.rfind(Text::value_type('.'));
  if (dot != Text::npos && dot >= name_start) text.erase(dot);
  text.append(extension.begin(), extension.end());
  return text;
}

// The same name as SiblingPath gives, placed in another folder: where a conversion writes when
// its outputs are not to go beside its input.
inline std::filesystem::path SiblingPathIn(const std::filesystem::path& folder,
                                           const std::filesystem::path& path,
                                           std::string_view extension) {
  return folder / SiblingPath(path.filename(), extension);
}

}  // namespace quib
