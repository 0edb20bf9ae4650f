#pragma once

#include <optional>
#include <string_view>

namespace quibconv {

// An option's whole number from first to last, all of the text; none for anything else.
std::optional<long> ReadWholeNumber(std::string_view text, long first, long last);

}  // namespace quibconv
