#pragma once

#include <filesystem>
#include <vector>

#include "cli/command_line.h"

namespace quibconv {

// make-font, preview and add-glyphs write the file -o names. Its name must say what is written
// there, so that a slip of the name cannot put one kind of file in another's place (a picture
// over a container, a container over a descriptor), as pack refuses a picture in a texture's
// place. The rule, each command's row of one table, is in output_names.cpp.

// What a command writes at -o.
enum class WrittenForm {
  kContainer,   // the container itself
  kDescriptor,  // the descriptor, with its texture NAME.dds beside it (and NAME.png, for a game
                // whose texture is that picture)
  kUnpacked,    // make-font --unpacked: NAME.xml, NAME.dds and NAME.png, named by -o NAME.xml
  kPicture,     // a PNG picture
};

// What the request's command writes: make-font a container (with --unpacked, the unpacked
// font's three files), preview a picture, add-glyphs GAME's form (a descriptor for a GAME named
// *.xml, else a container). The command must be one of these three.
WrittenForm FormWritten(const Request& request);

// Throws UsageError naming -o, what the command writes and the name to give instead when
// output's name does not end in the extension of what it writes, in any letter case.
void CheckOutputName(const Request& request, const std::filesystem::path& output);

// The files written for form at output, in the order they are committed: output itself, for a
// descriptor with NAME.dds beside it and then NAME.png when with_picture; for an unpacked font
// NAME.xml (output itself when it is one), NAME.dds and NAME.png.
std::vector<std::filesystem::path> FilesWritten(WrittenForm form,
                                                const std::filesystem::path& output,
                                                bool with_picture = false);

}  // namespace quibconv
