/*
 * Joins the texts of the first shown characters with commas and counts the rest: five characters
 * with shown at 2 give two entries, then " and 3 more".
 */
#include "cli/character_list.h"

#include <cstdint>

#include "formats/text/character_names.h"

namespace quibconv {

std::string CharacterList(const std::vector<char32_t>& characters, std::size_t shown) {
  std::string list;
  for (std::size_t i = 0; i < characters.size() && i < shown; ++i) {
    list += (i == 0 ? "" : ", ") + quib::CharacterText(static_cast<std::int32_t>(characters[i]));
  }
  if (characters.size() > shown) {
    list += " and " + std::to_string(characters.size() - shown) + " more";
  }
  return list;
}

}  // namespace quibconv
