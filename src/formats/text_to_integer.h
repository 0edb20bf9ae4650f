#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quib {

// Reads a descriptor's attribute text (or its absence, nothing) as a signed 32-bit integer, in
// the user's locale (LC_NUMERIC for the separators): plain or grouped decimal numbers, then
// hexadecimal and strict forms, then truth values. Throws EVariantTypeCastError or
// EVariantOverflowError with the fixed messages.
std::int32_t TextToInteger(std::optional<std::string_view> text);

}  // namespace quib
