// Loads arbitrary descriptor bytes and reads every value as packing does, in memory.

#include <cstddef>
#include <cstdint>

#include "errors/errors.h"
#include "reference/packed_records.h"
#include "scratch_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    quib::PackedRecordsFromTree(AsText(data, size));
  } catch (const quib::Exception&) {
  }
  return 0;
}
