#pragma once

#include <filesystem>
#include <vector>

namespace quibconv {

// pack without --png takes textures, whose first 128 bytes it drops unread. A picture, a
// descriptor or a container given in a texture's place would be packed all the same, its bytes
// becoming the payload of a NAME.quib that replaces the user's good one: the likeliest slip of
// the picture workflow (unpack --png, edit NAME.png, forget --png). These refuse such inputs
// before anything is written; a texture of any other name packs as before.

// Throws UsageError for an input named *.png, *.xml or *.quib, in any letter case, saying what to
// give instead. The names are on the command line, so the batch is refused before it starts.
void CheckPackInputNames(const std::vector<std::filesystem::path>& inputs);

// Throws quib::Exception when the texture begins with the PNG signature: a picture under another
// name. Read as each file's turn comes, so a failure is that file's alone (--keep-going goes
// on) and a large batch is not read twice before its first conversion. A file that cannot be
// opened fails as packing would fail on it, with the same message.
void RefusePictureAsTexture(const std::filesystem::path& texture);

}  // namespace quibconv
