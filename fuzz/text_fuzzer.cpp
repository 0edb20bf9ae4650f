// Reads arbitrary bytes as a text of each kind, as check reads texts, and again a byte at a time:
// the first byte picks the kind (and whether a text without a mark is ISO-8859-1). The two
// readings must fail alike, or see the same characters at the same places; an XML text goes to
// libxml2 in memory.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "formats/descriptor/descriptor_source.h"
#include "formats/descriptor/xml_text_characters.h"
#include "formats/text/text_characters.h"

namespace {

struct Seen {
  char32_t character;
  std::uint64_t line;
  std::uint64_t column;
  bool operator==(const Seen&) const = default;
};

class Collected : public quib::TextCharacterSink {
 public:
  void Run(std::u32string_view characters, quib::TextPlace place) override {
    for (std::size_t i = 0; i < characters.size(); ++i) {
      seen.push_back({characters[i], place.line, place.column + i});
    }
  }
  std::vector<Seen> seen;
  std::string failure;
};

void ReadText(quib::TextFileKind kind, quib::UnmarkedEncoding unmarked,
              std::span<const unsigned char> bytes, std::size_t piece, Collected& collected) {
  try {
    quib::TextCharacterReader reader(kind, collected, unmarked);
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      reader.Feed(bytes.subspan(at, std::min(piece, bytes.size() - at)));
    }
    reader.Finish();
  } catch (const quib::Exception& error) {
    collected.failure = error.Message();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr int kKinds = static_cast<int>(quib::TextFileKind::kXml) + 1;
  const auto kind = static_cast<quib::TextFileKind>(data[0] % kKinds);
  const auto unmarked =
      (data[0] / kKinds) % 2 == 0 ? quib::UnmarkedEncoding::kUtf8 : quib::UnmarkedEncoding::kLatin1;
  const std::span<const unsigned char> bytes(data + 1, size - 1);
  if (kind == quib::TextFileKind::kXml) {
    quib::MemoryDescriptorSource source(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    Collected collected;
    try {
      quib::ReadXmlTextCharacters(source, collected);
    } catch (const quib::Exception&) {
    }
    return 0;
  }
  Collected whole;
  ReadText(kind, unmarked, bytes, bytes.size() + 1, whole);
  Collected pieces;
  ReadText(kind, unmarked, bytes, 1, pieces);
  // What a failing text handed over before its fault is thrown away with it, and so may differ.
  if (whole.failure != pieces.failure) std::abort();
  if (whole.failure.empty() && whole.seen != pieces.seen) std::abort();
  return 0;
}
