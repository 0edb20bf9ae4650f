#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/container/container.h"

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

}  // namespace quib
