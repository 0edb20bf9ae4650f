/*
 * Stops inputs that are not textures from being packed as such, in two stages. The first goes by
 * the names alone and covers the whole batch; the second opens one file and looks at its first
 * bytes, which finds a picture whose name does not give it away.
 */
#include "cli/pack_inputs.h"

#include <array>
#include <string>

#include "cli/command_line.h"
#include "errors/errors.h"
#include "files/input_file.h"
#include "files/sibling_path.h"
#include "formats/picture/png_picture.h"
#include "formats/text/ascii.h"
#include "platform/path_text.h"

namespace quibconv {

namespace fs = std::filesystem;

namespace {

bool NamedWith(const fs::path& input, std::string_view extension) {
  // Only the last path component is tested, so a folder named x.png does not matter.
  return quib::EndsWithIgnoringAsciiCase(quib::platform::PathText(input.filename()), extension);
}

// What to give instead of input, or "" when it may be a texture.
std::string InsteadOf(const fs::path& input) {
  // The suggested texture is the input's own name with .dds, so font.xml leads to font.dds.
  const std::string texture = quib::platform::PathText(quib::SiblingPath(input, ".dds"));
  if (NamedWith(input, ".png")) return "is a PNG picture; add --png to pack it";
  if (NamedWith(input, ".xml")) {
    return "is a descriptor; give the texture " + texture +
           " (pack reads the descriptor beside it)";
  }
  if (NamedWith(input, ".quib")) {
    return "is a container, packed already; give the texture " + texture + " (unpack writes it)";
  }
  return "";
}

}  // namespace

void CheckPackInputNames(const std::vector<fs::path>& inputs) {
  for (const fs::path& input : inputs) {
    const std::string instead = InsteadOf(input);
    if (!instead.empty()) throw UsageError(quib::platform::PathText(input) + ": " + instead);
  }
}

void RefusePictureAsTexture(const fs::path& texture) {
  std::array<unsigned char, quib::kPngSignature.size()> start{};
  const quib::InputFile file(texture);
  // Straight from the file: its buffered reading would fetch a whole block for eight bytes.
  std::error_code error;
  const std::size_t got = file.File().ReadAt(0, start.data(), start.size(), error);
  if (error) throw quib::StreamReadError(texture, error);
  // A file shorter than the signature gives fewer bytes, so the span covers what was read and not
  // the zeros left in the array.
  if (quib::StartsWithPngSignature(std::span(start.data(), got))) {
    throw quib::Exception("This is a PNG picture, not a texture; add --png to pack it");
  }
}

}  // namespace quibconv
