#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "formats/text/text_characters.h"

namespace quib {

// How a text is read, by the end of its name (in any letter case); a folder given to check -r
// stands for the texts below it of these names. Each kind is read by its own syntax and escapes.
// Tables (.csv, .tsv), settings (.ini, .cfg), Minecraft-style language files (.lang) and
// subtitles (.srt) have no escapes and show every character as it stands. A file of any other
// name is read as plain text.
struct TextFileType {
  std::string_view extension;
  TextFileKind kind;
};
inline constexpr TextFileType kTextFileTypes[] = {
    {".txt", TextFileKind::kPlain},
    {".po", TextFileKind::kGettextCatalogue},
    {".csv", TextFileKind::kPlain},
    {".tsv", TextFileKind::kPlain},
    {".json", TextFileKind::kJson},
    {".xml", TextFileKind::kXml},
    {".yaml", TextFileKind::kYaml},
    {".yml", TextFileKind::kYaml},
    {".ini", TextFileKind::kPlain},
    {".cfg", TextFileKind::kPlain},
    {".lang", TextFileKind::kPlain},
    {".strings", TextFileKind::kAppleStrings},
    {".properties", TextFileKind::kJavaProperties},
    {".srt", TextFileKind::kPlain},
};

// The extensions alone, in the table's order.
inline constexpr auto kTextFileExtensions = [] {
  std::array<std::string_view, std::size(kTextFileTypes)> extensions{};
  for (std::size_t i = 0; i < extensions.size(); ++i) extensions[i] = kTextFileTypes[i].extension;
  return extensions;
}();

}  // namespace quib
