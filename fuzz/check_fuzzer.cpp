// Looks at arbitrary bytes as `quibconv check` looks at a font: read, its texture decoded, its
// faults sought. The first byte says which form: even, the rest is a container NAME.quib; odd, the
// rest is a descriptor NAME.xml whose last bytes are its NAME.dds, as many as the second byte
// times 64 (so a texture's header and a few thousand blocks are reached). Every outcome but a
// quib::Exception or faults found is a finding; so is a run past the fuzzer's memory limit, as a
// rectangle of any stated size must cost no more than its record.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "errors/errors.h"
#include "game_font/bitmap_font.h"
#include "game_font/font_faults.h"
#include "scratch_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::filesystem::path font = ScratchFolder() / "font.quib";
  if (data[0] % 2 == 0) {
    WriteScratch(font, AsText(data + 1, size - 1));
  } else {
    if (size < 2) return 0;
    const std::size_t texture = std::min<std::size_t>(std::size_t{data[1]} * 64, size - 2);
    font = ScratchFolder() / "font.xml";
    WriteScratch(font, AsText(data + 2, size - 2 - texture));
    WriteScratch(ScratchFolder() / "font.dds", AsText(data + size - texture, texture));
  }
  try {
    const quib::BitmapFont read = quib::ReadBitmapFont(font);
    std::optional<quib::RgbaPicture> picture;
    try {
      picture = quib::ReadBitmapFontTexture(read);
    } catch (const quib::Exception&) {
    }
    for (const quib::FontFault& fault : quib::FindFontFaults(read, picture ? &*picture : nullptr)) {
      if (fault.text.empty()) {
        std::fprintf(stderr, "a %s fault without its sentence\n", quib::FontFaultName(fault.kind));
        std::abort();
      }
    }
  } catch (const quib::Exception&) {
  }
  return 0;
}
