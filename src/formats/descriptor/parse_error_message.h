#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "formats/descriptor/descriptor_source.h"

namespace quib {

// libxml2 takes a document's size as an int.
inline constexpr std::uint64_t kMaxDescriptorSize = std::numeric_limits<int>::max();
// The reason a document larger than that is refused; document says what it is.
std::string TooLargeMessage(std::uint64_t size, std::string_view document = "descriptor");

// The message of EDOMParseError: the reason, CR LF, "Line: N", CR LF, then the first 40
// characters of line N of the document, read again from its source. The document's bytes are
// decoded from encoding (empty for UTF-8) up to that line; the excerpt stops early at a byte that
// does not decode, so it is always valid UTF-8. A source that cannot be read again gives no
// excerpt.
std::string ParseErrorMessage(std::string_view reason, int line, DescriptorSource& document,
                              const std::string& encoding);

// The first 40 characters of line N (counted from 1, lines ending at LF) of UTF-8 text, without
// a byte-order mark or line break; it ends before the first byte that is not valid UTF-8.
std::string LineExcerpt(std::string_view text, int line);

}  // namespace quib
