#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "formats/container/container.h"
#include "formats/descriptor_reader.h"

namespace quib {

// Where container records go as they are formed.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual void Write(const unsigned char* bytes, std::size_t count) = 0;
};

template <class Record>
void WriteRecord(RecordSink& sink, const Record& record) {
  unsigned char bytes[Record::kSize];
  EncodeRecord(record, bytes);
  sink.Write(bytes, Record::kSize);
}

// The records written before the texture, kept for what comes after it: SizeChunk is written
// again once ddsChunkOffset is known, and TextureChunk still lacks ddsDataLength.
struct FontRecords {
  SizeChunk size;
  TextureChunk texture;
};

// The root element font, among the document's top-level nodes. Throws quib::Exception when the
// descriptor has none, since every value comes from it.
NodeRef FindFont(const DescriptorDocument& document);
// The failure of a descriptor without font, located in the descriptor when its path is given.
[[noreturn]] void ThrowNoFont(const std::filesystem::path& descriptor = {});

// Writes FileHeader, SizeChunk (ddsChunkOffset 0), the glyph table and the kerning table from the
// descriptor's font element, then reads the dds element's values. Every value is read at the
// moment its record is formed, in file order, so the first faulty value in the file is the one
// reported and the records before it have already gone to the sink.
FontRecords WriteFontRecords(DescriptorDocument& document, NodeRef font, RecordSink& sink);

}  // namespace quib
