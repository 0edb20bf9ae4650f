/*
 * Derives a related file's path by editing text: the file name is cut at its last dot and the new
 * extension appended.
 */
#include "conversion/sibling_path.h"

#include <string>

namespace quib {

std::filesystem::path SiblingPath(const std::filesystem::path& path, std::string_view extension) {
  // Worked on the text, because std::filesystem's own extension rules treat "arial." and
  // ".quib" differently from ours.
  using Text = std::filesystem::path::string_type;
  Text text = path.native();
  const Text separators = {Text::value_type('/'), std::filesystem::path::preferred_separator};
  const std::size_t last_separator = text.find_last_of(separators);
  const std::size_t name_start = last_separator == Text::npos ? 0 : last_separator + 1;
  const std::size_t dot = text.rfind(Text::value_type('.'));
  // In "fonts.v2/arial" the dot at 5 lies before name_start, 9, so nothing is cut.
  if (dot != Text::npos && dot >= name_start) text.erase(dot);
  text.append(extension.begin(), extension.end());
  return text;
}

std::filesystem::path SiblingPathIn(const std::filesystem::path& folder,
                                    const std::filesystem::path& path, std::string_view extension) {
  // Only the file name is passed on: an absolute path on the right of / would replace folder.
  return folder / SiblingPath(path.filename(), extension);
}

}  // namespace quib
