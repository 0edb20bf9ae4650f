#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "errors/errors.h"
#include "formats/container/container.h"
#include "formats/messages.h"

namespace quib {

// Reads the container's records in order. A record that the file cannot supply in full fails
// with the message of the check that would come next: the tag check of the record itself while
// its tag is incomplete, else the tag check of the record after it. No count can make it read
// past the end of the file.
//
// File is whatever holds the container's bytes: it reads (fewer bytes only at the end), tells its
// Position and Size, and can Seek.
template <class File>
class ContainerReader {
 public:
  explicit ContainerReader(File& file) : file_(file) {}

  // A record that begins with a tag: its tag must match, and the rest must be there.
  template <class Record>
  Record ReadTagged(std::int32_t tag, const char* tag_message, const char* cut_short_message) {
    unsigned char bytes[Record::kSize];
    const std::size_t got = file_.Read(bytes, Record::kSize);
    if (got < kTagSizeInBytes || ReadInt32LE(bytes) != tag) throw Exception(tag_message);
    if (got < Record::kSize) throw Exception(cut_short_message);
    return DecodeRecord<Record>(bytes);
  }

  // Reads count records without tags, such as glyphs or kerning pairs, and hands each to visit.
  // They are read a block at a time: one call per record would cost as much as formatting it.
  template <class Record, class Visit>
  void ReadEach(std::int32_t count, const char* cut_short_message, Visit visit) {
    constexpr std::int32_t kBlockRecords = 1024;
    unsigned char bytes[kBlockRecords * Record::kSize];
    for (std::int32_t done = 0; done < count;) {
      const std::int32_t records = std::min(count - done, kBlockRecords);
      const std::size_t length = static_cast<std::size_t>(records) * Record::kSize;
      if (file_.Read(bytes, length) < length) throw Exception(cut_short_message);
      for (std::int32_t i = 0; i < records; ++i) {
        visit(DecodeRecord<Record>(bytes + i * Record::kSize));
      }
      done += records;
    }
  }

  // Passes over count records of the given size without reading them; they must all be there.
  void Skip(std::int32_t count, std::size_t record_size, const char* cut_short_message) {
    if (count <= 0) return;
    const std::uint64_t length = static_cast<std::uint64_t>(count) * record_size;
    const std::uint64_t size = file_.Size();
    if (file_.Position() > size || size - file_.Position() < length) {
      throw Exception(cut_short_message);
    }
    file_.Seek(file_.Position() + length);
  }

  File& Source() { return file_; }

 private:
  File& file_;
};

// What the first pass learns: every record that is not a glyph or a kerning pair, and where the
// two tables and the texture chunk start.
struct ContainerLayout {
  FileHeader header;
  SizeChunk size;
  GlyphTableHeader glyphs;
  std::uint64_t glyphs_offset = 0;
  KerningTableHeader kernings;
  std::uint64_t kernings_offset = 0;
  TextureChunk texture;
  std::uint64_t texture_offset = 0;  // where the records before it end, as packing places it
};

// Checks every tag up to the texture chunk, and that every record is there, before any output
// exists. Leaves the file at the texture payload. The pcnt tag and ddsChunkOffset are not
// checked: the records are read one after another.
template <class File>
ContainerLayout CheckContainer(ContainerReader<File>& reader) {
  ContainerLayout layout;
  layout.header = reader.template ReadTagged<FileHeader>(kTagQuib, kInvalidQuib, kInvalidSize);
  layout.size = reader.template ReadTagged<SizeChunk>(kTagSize, kInvalidSize, kInvalidTncc);
  layout.glyphs =
      reader.template ReadTagged<GlyphTableHeader>(kTagCcnt, kInvalidTncc, kInvalidNrek);
  layout.glyphs_offset = reader.Source().Position();
  reader.Skip(layout.glyphs.charCount, GlyphRecord::kSize, kInvalidNrek);
  layout.kernings =
      reader.template ReadTagged<KerningTableHeader>(kTagKern, kInvalidNrek, kInvalidSddq);
  layout.kernings_offset = reader.Source().Position();
  reader.Skip(layout.kernings.kerningCount, KerningRecord::kSize, kInvalidSddq);
  layout.texture_offset = reader.Source().Position();
  layout.texture = reader.template ReadTagged<TextureChunk>(kTagQdds, kInvalidSddq, kInvalidSddq);
  if (layout.texture.ddsDataLength < 0) throw Exception(kInvalidSddq);
  return layout;
}

}  // namespace quib
