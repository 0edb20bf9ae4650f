// Unpacks arbitrary container bytes, and reads them as `quibconv info` does. Every outcome but a
// quib::Exception or success is a finding, and so is any disagreement between the two readings:
// info must fail exactly where unpacking fails, with the same message.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "containers/container_info.h"
#include "containers/unpack.h"
#include "errors/errors.h"
#include "scratch_files.h"

namespace {

// The message of the error f throws, or nothing when it succeeds.
template <class Reading>
std::optional<std::string> FailureOf(Reading f) {
  try {
    f();
  } catch (const quib::Exception& error) {
    return error.Message();
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto container = ScratchFolder() / "font.quib";
  WriteScratch(container, AsText(data, size));
  const auto unpacking = FailureOf([&] { quib::UnpackFile(container); });
  const auto info = FailureOf([&] { quib::ReadContainerInfo(container); });
  if (unpacking != info) {
    std::fprintf(stderr, "unpacking says \"%s\", info says \"%s\"\n",
                 unpacking.value_or("success").c_str(), info.value_or("success").c_str());
    std::abort();
  }
  return 0;
}
