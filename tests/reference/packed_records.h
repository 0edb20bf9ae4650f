#pragma once

#include <string>
#include <string_view>

#include "containers/font_records.h"
#include "reference/descriptor_reader.h"

// The reference for the packer's streaming reader: what packing writes before the texture, read
// through the whole tree of the descriptor, the straightforward way. Tests and fuzzers hold the
// streaming reader against it; no program links it.
namespace quib {

// The root element font, among the document's top-level nodes. Throws quib::Exception when the
// descriptor has none, since every value comes from it.
NodeRef FindFont(const DescriptorDocument& document);

// Writes FileHeader, SizeChunk (ddsChunkOffset 0), the glyph table and the kerning table from the
// descriptor's font element, then reads the dds element's values. Every value is read at the
// moment its record is formed, in file order, so the first faulty value in the file is the one
// reported and the records before it have already gone to the sink.
FontRecords WriteFontRecords(DescriptorDocument& document, NodeRef font, RecordSink& sink);

// The container's bytes before the texture chunk and the texture chunk (ddsDataLength 0), as
// packing reads them from descriptor bytes, through the tree or through the streaming reader.
// No file is touched. Throws what packing would throw.
std::string PackedRecordsFromTree(std::string_view descriptor_bytes);
std::string PackedRecordsStreaming(std::string_view descriptor_bytes);

}  // namespace quib
