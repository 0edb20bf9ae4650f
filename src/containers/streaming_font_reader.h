#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "containers/font_records.h"
#include "errors/errors.h"
#include "formats/container/container.h"
#include "formats/descriptor/descriptor_fields.h"
#include "formats/descriptor/descriptor_parser.h"
#include "formats/descriptor/descriptor_source.h"
#include "formats/descriptor/reading_rules.h"

namespace quib {

// Reads the descriptor the way packing reads it, while it is parsed, and keeps of the document
// only what packing can ever read: the font element's values, the entries of its first chars and
// kernings lists as container records, and the values of its first dds. Each value is converted
// as it comes; of each part only the first failure is kept, since the packer stops there.
//
// The results are those of the whole tree that the tests and fuzzers hold it against
// (tests/reference: LoadDescriptor, FindChild, GetOrAddChild, ChildCount, ChildAt,
// AttributeAsInteger, as WriteFontRecords uses them): the same nodes match and count as
// entries, and WriteRecords raises the failure the packer's reading order meets first. A parse
// error comes before any of that, as the tree is loaded whole before its first value is read.
//
// Memory: the records of the two lists, which the container holds anyway, and never those of a
// part that an earlier failure in the packer's order makes unreachable.
//
// Each failure is located for the user: the descriptor's path (given here; it is not the file
// packing was asked for), the line where the node's markup ends, and the value, as
// "chars/char[3] x".
class StreamingFontReader : private DescriptorEventHandler {
 public:
  explicit StreamingFontReader(std::filesystem::path descriptor = {})
      : descriptor_(std::move(descriptor)) {}

  // Parses the whole descriptor. Throws EDOMParseError.
  void Read(DescriptorSource& source);

  // Whether the document has a font node among its top-level nodes (FindChild).
  bool HasFont() const { return font_.found; }

  // What WriteFontRecords does with the tree: writes FileHeader, SizeChunk (ddsChunkOffset 0),
  // the glyph table and the kerning table, then takes the dds values, raising the first failure
  // where the packer would meet it, after the records before it have gone to the sink.
  FontRecords WriteRecords(RecordSink& sink) const;

 private:
  // The order in which packing reads the parts; a failure in one makes the later ones unread.
  enum Part : std::uint8_t { kFontPart, kCharsPart, kKerningsPart, kDdsPart, kPartCount };
  // What an open element is to the reading.
  enum class Role : std::uint8_t { kOther, kFont, kChars, kKernings, kEntry };

  struct Failure {
    std::size_t index = 0;  // the entry of a list, or the field of an element
    std::exception_ptr error;
  };

  template <class Record>
  struct EntryList {
    bool found = false;
    std::string name;  // as written
    std::size_t count = 0;
    std::deque<Record> records;  // of the entries before the first failure
  };

  void StartElement(const StartTag& tag) override;
  void EndElement() override;
  void Characters(std::string_view text) override;
  void CData(std::string_view text) override;
  void Comment(std::string_view text) override;
  void ProcessingInstruction(std::string_view target, std::string_view data) override;
  void EndDocument() override;
  void AtLine(int line) override { line_ = line; }
  // Where a value of node ("chars/char[3]") read in the current event lies.
  FaultLocation LocationOf(const std::string& node, std::string_view attribute) const;

  Role ParentRole() const { return open_.empty() ? Role::kOther : open_.back(); }
  bool AtTopLevel() const { return open_.empty(); }

  // A named node (element or processing instruction) that is a child of the document or of
  // font: which part, if any, it becomes. Returns the role of the node.
  Role NamedChild(std::string_view qualified_name, std::string_view namespace_uri,
                  const StartTag* tag);
  // A child node of a list that is not an element: an entry without attributes, named as the
  // DOM names it ("#comment", a processing instruction's target).
  void UnnamedChild(std::string_view node_name);
  void EndCharacterData();

  bool Reachable(Part part) const;
  void RecordFailure(Part part, std::size_t index, std::exception_ptr error);

  void ReadFont(const StartTag* tag, std::string_view name);
  void ReadDds(const StartTag* tag, std::string_view name);
  // node_name: for an entry that is no element (tag null).
  template <class Record, std::size_t N>
  void AddEntry(Part part, EntryList<Record>& list, const StartTag* tag, std::string_view node_name,
                const std::array<DescriptorField<Record>, N>& fields);

  struct FontPart {
    bool found = false;
    std::string namespace_uri;  // its children must share it, when it has one
    FileHeader header;
    SizeChunk size;
  } font_;
  EntryList<GlyphRecord> chars_;
  EntryList<KerningRecord> kernings_;
  bool dds_found_ = false;
  TextureChunk texture_;
  std::array<std::optional<Failure>, kPartCount> failures_;

  std::filesystem::path descriptor_;
  int line_ = 0;            // of the event being handled
  std::vector<Role> open_;  // the open elements, outermost first
  CharacterDataRuns runs_;  // text and CDATA nodes, formed as in the tree
};

// The failure of a descriptor without font, located in the descriptor when its path is given.
[[noreturn]] void ThrowNoFont(const std::filesystem::path& descriptor = {});

}  // namespace quib
