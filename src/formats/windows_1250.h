#pragma once

namespace quib {

// Teaches libxml2 to read Windows-1250, the encoding unpacking declares in every descriptor, from
// a table of its own rather than through a system converter, so that descriptors read alike (and
// fast) on every platform. Bytes the encoding leaves undefined fail as libxml2's own converters
// fail ("input conversion failed due to input error, bytes ..."). Call once, before parsing.
void RegisterWindows1250Decoder();

}  // namespace quib
