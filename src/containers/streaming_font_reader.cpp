#include "containers/streaming_font_reader.h"

#include <cstring>
#include <optional>

#include "containers/messages.h"
#include "errors/errors.h"
#include "formats/descriptor/reading_rules.h"
#include "formats/numbers/text_to_integer.h"

namespace quib {

namespace {

// Whether the NUL-terminated text is exactly name, without measuring the text first.
bool TextIs(StartTag::Text text, std::string_view name) {
  const char* chars = reinterpret_cast<const char*>(text);
  return std::strncmp(chars, name.data(), name.size()) == 0 && chars[name.size()] == '\0';
}

// prefix:local, or local when there is no prefix.
bool QualifiedNameIs(StartTag::Text prefix, StartTag::Text local, std::string_view name) {
  if (prefix == nullptr) return TextIs(local, name);
  const std::size_t colon = name.find(':');
  return colon != std::string_view::npos && TextIs(prefix, name.substr(0, colon)) &&
         TextIs(local, name.substr(colon + 1));
}

std::string QualifiedName(StartTag::Text prefix, StartTag::Text local) {
  std::string name;
  if (prefix != nullptr) name.append(StartTag::View(prefix)).append(":");
  name.append(StartTag::View(local));
  return name;
}

// AttributeText: the attribute with exactly this qualified name; nothing for a node that is not
// an element. Namespace declarations, attributes in the tree too, are named xmlns or xmlns:p, which
// no value's name is. A tag holds no two attributes of one name (the parser refuses that), so
// the search may start anywhere: at `hint`, after the attribute found last, since the values are
// usually written in the order they are read.
std::optional<std::string_view> AttributeText(const StartTag* tag, std::string_view name,
                                              int& hint) {
  if (tag == nullptr) return std::nullopt;
  const int count = tag->AttributeCount();
  for (int tried = 0; tried < count; ++tried) {
    const int i = (hint + tried) % count;
    if (QualifiedNameIs(tag->AttributePrefix(i), tag->AttributeLocalName(i), name)) {
      hint = i + 1;
      return tag->AttributeValue(i);
    }
  }
  return std::nullopt;
}

// Converts one value; on failure, the error as TextToInteger raises it, located where
// locate(attribute) says (called only then, so that reading a value costs no name).
template <class Locate>
std::optional<std::int32_t> Convert(const StartTag* tag, std::string_view name, int& hint,
                                    std::exception_ptr& error, const Locate& locate) {
  try {
    return TextToInteger(AttributeText(tag, name, hint));
  } catch (Exception& failure) {
    failure.SetLocation(locate(name));
    error = std::current_exception();
    return std::nullopt;
  }
}

// Reads fields in order into record; the index of the first that fails, with its error.
template <class Record, std::size_t N, class Locate>
std::optional<std::size_t> ReadFields(const StartTag* tag, Record& record,
                                      const std::array<DescriptorField<Record>, N>& fields,
                                      std::exception_ptr& error, const Locate& locate,
                                      std::size_t first_index = 0) {
  int hint = 0;
  for (std::size_t i = 0; i < N; ++i) {
    const auto value = Convert(tag, fields[i].attribute, hint, error, locate);
    if (!value) return first_index + i;
    record.*fields[i].field = *value;
  }
  return std::nullopt;
}

// The DOM's name of a text node, for an entry that is one.
constexpr std::string_view kTextNodeName = "#text";

}  // namespace

void ThrowNoFont(const std::filesystem::path& descriptor) {
  Exception error(kNoFontMessage);
  if (!descriptor.empty()) error.SetLocation({.file = descriptor});
  throw error;
}

void StreamingFontReader::Read(DescriptorSource& source) {
  try {
    ParseDescriptorEvents(source, *this);
  } catch (EDOMParseError& error) {
    FaultLocation location = error.Location().value_or(FaultLocation{});
    location.file = descriptor_;
    error.SetLocation(std::move(location));
    throw;
  }
}

FaultLocation StreamingFontReader::LocationOf(const std::string& node,
                                              std::string_view attribute) const {
  return {.file = descriptor_, .line = line_, .place = node + " " + std::string(attribute)};
}

bool StreamingFontReader::Reachable(Part part) const {
  for (int earlier = kFontPart; earlier < part; ++earlier) {
    if (failures_[earlier]) return false;
  }
  return true;
}

void StreamingFontReader::RecordFailure(Part part, std::size_t index, std::exception_ptr error) {
  if (failures_[part]) return;
  failures_[part] = Failure{index, std::move(error)};
  // What packing reads after this failure is never written: drop what was kept of it.
  if (part < kCharsPart) chars_.records = {};
  if (part < kKerningsPart) kernings_.records = {};
}

void StreamingFontReader::ReadFont(const StartTag* tag, std::string_view name) {
  font_.found = true;
  if (tag != nullptr) font_.namespace_uri = StartTag::View(tag->NamespaceUri());
  const auto locate = [&](std::string_view attribute) {
    return LocationOf(std::string(name), attribute);
  };
  std::exception_ptr error;
  auto failed = ReadFields(tag, font_.header, std::array{kFontHeaderField}, error, locate);
  if (!failed) failed = ReadFields(tag, font_.size, kFontSizeFields, error, locate, 1);
  if (failed) RecordFailure(kFontPart, *failed, error);
}

void StreamingFontReader::ReadDds(const StartTag* tag, std::string_view name) {
  dds_found_ = true;
  const auto locate = [&](std::string_view attribute) {
    return LocationOf(std::string(name), attribute);
  };
  std::exception_ptr error;
  if (const auto failed = ReadFields(tag, texture_, kTextureFields, error, locate)) {
    RecordFailure(kDdsPart, *failed, error);
  }
}

template <class Record, std::size_t N>
void StreamingFontReader::AddEntry(Part part, EntryList<Record>& list, const StartTag* tag,
                                   std::string_view node_name,
                                   const std::array<DescriptorField<Record>, N>& fields) {
  const std::size_t index = list.count++;
  if (failures_[part] || !Reachable(part)) return;
  // "chars/char[3]": the list as written, the entry's node name and its place among the
  // entries, counted from 1 whatever their names.
  const auto locate = [&](std::string_view attribute) {
    const std::string entry =
        tag != nullptr ? QualifiedName(tag->Prefix(), tag->LocalName()) : std::string(node_name);
    return LocationOf(list.name + "/" + entry + "[" + std::to_string(index + 1) + "]", attribute);
  };
  Record record;
  std::exception_ptr error;
  if (ReadFields(tag, record, fields, error, locate)) {
    RecordFailure(part, index, error);
  } else {
    list.records.push_back(record);
  }
}

StreamingFontReader::Role StreamingFontReader::NamedChild(std::string_view qualified_name,
                                                          std::string_view namespace_uri,
                                                          const StartTag* tag) {
  if (AtTopLevel()) {
    if (font_.found || !MatchesChildName(qualified_name, namespace_uri, "", "font")) {
      return Role::kOther;
    }
    ReadFont(tag, qualified_name);
    return tag != nullptr ? Role::kFont : Role::kOther;
  }
  // A child of font: the first of each name is the one packing reads. No node matches two of
  // the names, since a qualified name with a colon matches none of them.
  const std::string_view parent_namespace = font_.namespace_uri;
  if (!chars_.found && MatchesChildName(qualified_name, namespace_uri, parent_namespace, "chars")) {
    chars_.found = true;
    chars_.name = qualified_name;
    return tag != nullptr ? Role::kChars : Role::kOther;
  }
  if (!kernings_.found &&
      MatchesChildName(qualified_name, namespace_uri, parent_namespace, "kernings")) {
    kernings_.found = true;
    kernings_.name = qualified_name;
    return tag != nullptr ? Role::kKernings : Role::kOther;
  }
  if (!dds_found_ && MatchesChildName(qualified_name, namespace_uri, parent_namespace, "dds")) {
    ReadDds(tag, qualified_name);
  }
  return Role::kOther;
}

void StreamingFontReader::UnnamedChild(std::string_view node_name) {
  if (ParentRole() == Role::kChars) AddEntry(kCharsPart, chars_, nullptr, node_name, kGlyphFields);
  if (ParentRole() == Role::kKernings) {
    AddEntry(kKerningsPart, kernings_, nullptr, node_name, kKerningFields);
  }
}

void StreamingFontReader::EndCharacterData() {
  if (runs_.End()) UnnamedChild(kTextNodeName);
}

void StreamingFontReader::StartElement(const StartTag& tag) {
  EndCharacterData();
  Role role = Role::kOther;
  switch (ParentRole()) {
    case Role::kChars:
      AddEntry(kCharsPart, chars_, &tag, {}, kGlyphFields);
      role = Role::kEntry;
      break;
    case Role::kKernings:
      AddEntry(kKerningsPart, kernings_, &tag, {}, kKerningFields);
      role = Role::kEntry;
      break;
    case Role::kFont:
      role = NamedChild(QualifiedName(tag.Prefix(), tag.LocalName()),
                        StartTag::View(tag.NamespaceUri()), &tag);
      break;
    default:
      if (AtTopLevel()) {
        role = NamedChild(QualifiedName(tag.Prefix(), tag.LocalName()),
                          StartTag::View(tag.NamespaceUri()), &tag);
      }
      break;
  }
  open_.push_back(role);
}

void StreamingFontReader::EndElement() {
  EndCharacterData();
  open_.pop_back();
}

void StreamingFontReader::Characters(std::string_view text) { runs_.Characters(text); }

void StreamingFontReader::CData(std::string_view /*text*/) {
  const CharacterDataRuns::CDataNodes nodes = runs_.CData();
  if (nodes.text) UnnamedChild(kTextNodeName);
  if (nodes.cdata) UnnamedChild("#cdata-section");
}

void StreamingFontReader::Comment(std::string_view /*text*/) {
  EndCharacterData();
  UnnamedChild("#comment");
}

void StreamingFontReader::ProcessingInstruction(std::string_view target,
                                                std::string_view /*data*/) {
  EndCharacterData();
  // Named, without attributes or children, and in no namespace.
  if (AtTopLevel() || ParentRole() == Role::kFont) {
    NamedChild(target, "", nullptr);
  } else {
    UnnamedChild(target);
  }
}

void StreamingFontReader::EndDocument() {
  EndCharacterData();
  // GetOrAddChild supplies a missing dds empty: its first value is absent. It has no line.
  line_ = 0;
  if (font_.found && !dds_found_) ReadDds(nullptr, "dds");
}

FontRecords StreamingFontReader::WriteRecords(RecordSink& sink) const {
  const auto fail_at = [this](Part part, std::size_t index) {
    if (failures_[part] && failures_[part]->index == index) {
      std::rethrow_exception(failures_[part]->error);
    }
  };

  fail_at(kFontPart, 0);
  WriteRecord(sink, font_.header);
  if (failures_[kFontPart]) std::rethrow_exception(failures_[kFontPart]->error);
  WriteRecord(sink, font_.size);

  WriteRecord(sink, GlyphTableHeader{kTagCcnt, static_cast<std::int32_t>(chars_.count)});
  for (std::size_t i = 0; i < chars_.count; ++i) {
    fail_at(kCharsPart, i);
    WriteRecord(sink, chars_.records[i]);
  }
  WriteRecord(sink, KerningTableHeader{kTagKern, static_cast<std::int32_t>(kernings_.count)});
  for (std::size_t i = 0; i < kernings_.count; ++i) {
    fail_at(kKerningsPart, i);
    WriteRecord(sink, kernings_.records[i]);
  }
  if (failures_[kDdsPart]) std::rethrow_exception(failures_[kDdsPart]->error);
  return FontRecords{font_.size, texture_};
}

}  // namespace quib
