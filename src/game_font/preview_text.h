#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quib {

// A preview's text is held whole, so it is bounded: no picture shows more lines than it has
// pixels a side, and a million characters is some 500 pages, far more than a picture can show
// legibly.
inline constexpr std::size_t kLargestPreviewCharacters = 1'000'000;

// The lines of a text to preview, read as check reads texts (TextCharacterReader): UTF-8 with or
// without its mark or UTF-16 with its mark, a catalogue's translations alone; tabs are left out;
// a line without characters is kept, as a blank line. Throws Exception for what the reader
// refuses, located in the file, and for a text of more than kLargestPictureSide lines or
// kLargestPreviewCharacters characters.
std::vector<std::u32string> ReadPreviewTextFile(const std::filesystem::path& file);
// The same for a text given as UTF-8 (--text), where a line break ends a line as in a file.
std::vector<std::u32string> PreviewTextOf(std::string_view utf8);

}  // namespace quib
