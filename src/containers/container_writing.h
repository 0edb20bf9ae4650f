#pragma once

#include <cstdint>
#include <functional>

#include "containers/font_records.h"

namespace quib {

class OutputFile;

// Container records written straight into the container file.
class ContainerSink : public RecordSink {
 public:
  explicit ContainerSink(OutputFile& file) : file_(file) {}
  void Write(const unsigned char* bytes, std::size_t count) override;

 private:
  OutputFile& file_;
};

// Ends a container whose records up to the kerning table are written: TextureChunk with
// ddsDataLength = payload_length, the payload (write_payload must write exactly payload_length
// bytes into the container), the end marker, and SizeChunk again with ddsChunkOffset. Throws
// Exception when the payload or the records before it are too long for the container's fields.
void FinishContainer(OutputFile& container, FontRecords records, std::uint64_t payload_length,
                     const std::function<void()>& write_payload);

}  // namespace quib
