// Packs an arbitrary descriptor with a small texture through the real files: the input's first
// byte sets the texture's length (0 to 255 bytes, so both sides of its 128-byte header are
// reached), the rest is the descriptor.

#include <cstddef>
#include <cstdint>
#include <string>

#include "containers/pack.h"
#include "errors/errors.h"
#include "scratch_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto texture = ScratchFolder() / "font.dds";
  WriteScratch(texture, std::string(data[0], 't'));
  WriteScratch(ScratchFolder() / "font.xml", AsText(data + 1, size - 1));
  try {
    quib::PackFile(texture);
  } catch (const quib::Exception&) {
  }
  return 0;
}
