// Unpacks arbitrary container bytes. Every outcome but a quib::Exception or success is a finding.

#include <cstddef>
#include <cstdint>

#include "conversion/errors.h"
#include "conversion/unpack.h"
#include "scratch_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto container = ScratchFolder() / "font.quib";
  WriteScratch(container, AsText(data, size));
  try {
    quib::UnpackFile(container);
  } catch (const quib::Exception&) {
  }
  return 0;
}
