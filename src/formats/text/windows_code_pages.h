#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quib {

// The Windows code pages 1250 to 1258, which descriptors declare (unpacking writes Windows-1250),
// read from tables of the converter's own rather than through a system converter, so that they
// read alike (and fast) on every system: the Windows build's libxml2 has no iconv. Bytes a code
// page leaves undefined fail as libxml2's own converters fail ("input conversion failed due to
// input error, bytes ..."), and no character is composed with the next.

// Registers the tables with libxml2, under "windows-125N" and "cp125N". Call once, before parsing.
void RegisterWindowsCodePages();

// The code page an encoding name names (any letter case), when it is one of these.
std::optional<int> WindowsCodePageOf(std::string_view encoding);

// Appends the UTF-8 of bytes in that code page to text, up to the first byte it leaves
// undefined; false when it stopped there.
bool DecodeWindowsCodePage(int code_page, std::string_view bytes, std::string& text);

}  // namespace quib
