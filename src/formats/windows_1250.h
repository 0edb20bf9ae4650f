#pragma once

#include <string>
#include <string_view>

namespace quib {

// Teaches libxml2 to read Windows-1250, the encoding unpacking declares in every descriptor, from
// a table of its own rather than through a system converter, so that descriptors read alike (and
// fast) on every platform. Bytes the encoding leaves undefined fail as libxml2's own converters
// fail ("input conversion failed due to input error, bytes ..."). Call once, before parsing.
void RegisterWindows1250Decoder();

// Whether an encoding name names Windows-1250 (in any letter case, or as "cp1250").
bool IsWindows1250(std::string_view encoding);

// Appends the UTF-8 of Windows-1250 bytes to text, up to the first byte the encoding leaves
// undefined; false when it stopped there.
bool DecodeWindows1250(std::string_view bytes, std::string& text);

}  // namespace quib
