#include "platform/locale_numbers.h"

namespace quib::platform {

// The C library has no locale-aware reading of truth values, nor one of integers that takes the
// forms a descriptor edited by hand may hold: the converter's model reads them.
std::optional<LocaleInteger> SystemReadsInteger(std::string_view) { return std::nullopt; }
std::optional<LocaleTruth> SystemReadsTruth(std::string_view) { return std::nullopt; }

}  // namespace quib::platform
