#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace quibconv {

// The characters as a report lists them, each with its code and itself ("U+010D č, U+0161 š"),
// the first shown of them and then how many more ("... and 3 more").
std::string CharacterList(const std::vector<char32_t>& characters,
                          std::size_t shown = std::numeric_limits<std::size_t>::max());

}  // namespace quibconv
