// Reads arbitrary descriptor bytes both ways packing could: through the tree, the reference, and
// through the streaming reader that packing uses. They must agree on every input: the same
// container records, or the same error class with the same message. Any difference aborts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <typeinfo>

#include "errors/errors.h"
#include "reference/packed_records.h"
#include "scratch_files.h"

namespace {

struct Outcome {
  std::string bytes;
  const std::type_info* error_class = nullptr;
  std::string message;
};

template <class Read>
Outcome OutcomeOf(Read read) {
  try {
    return {read(), nullptr, ""};
  } catch (const quib::Exception& error) {
    return {"", &typeid(error), error.Message()};
  }
}

const char* ClassName(const Outcome& outcome) {
  return outcome.error_class == nullptr ? "success" : outcome.error_class->name();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view descriptor = AsText(data, size);
  const Outcome tree = OutcomeOf([&] { return quib::PackedRecordsFromTree(descriptor); });
  const Outcome streaming = OutcomeOf([&] { return quib::PackedRecordsStreaming(descriptor); });
  const bool same_class = tree.error_class == streaming.error_class ||
                          (tree.error_class != nullptr && streaming.error_class != nullptr &&
                           *tree.error_class == *streaming.error_class);
  if (!same_class || tree.message != streaming.message || tree.bytes != streaming.bytes) {
    std::fprintf(stderr,
                 "The streaming reader disagrees with the tree.\n"
                 "tree:      %s, %zu bytes, \"%s\"\nstreaming: %s, %zu bytes, \"%s\"\n",
                 ClassName(tree), tree.bytes.size(), tree.message.c_str(), ClassName(streaming),
                 streaming.bytes.size(), streaming.message.c_str());
    std::abort();
  }
  return 0;
}
