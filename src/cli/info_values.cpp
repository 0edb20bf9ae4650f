/*
 * Flattens a container's layout into the ordered list of named values that the info printers walk,
 * reading most record fields through tables that pair an attribute name with a pointer to member.
 */
#include "cli/info_values.h"

#include "formats/descriptor_fields.h"

namespace quibconv {

// Keep the values of a named section together: a printer that nests by section starts a new object
// whenever the section changes, so a split section would appear twice.
std::vector<InfoValue> InfoValues(const quib::ContainerInfo& info) {
  const quib::ContainerLayout& layout = info.layout;
  std::vector<InfoValue> values;
  const auto add = [&](std::string_view section, std::string_view name, std::int64_t number) {
    values.push_back({section, name, number});
  };

  add("font", quib::kFontHeaderField.attribute, layout.header.*quib::kFontHeaderField.field);
  for (const auto& field : quib::kFontSizeFields)
    add("font", field.attribute, layout.size.*field.field);
  values.push_back({"font", "pcnt", layout.size.pcnt, true});
  add("font", "ddsChunkOffset", layout.size.ddsChunkOffset);

  add("", "charCount", layout.glyphs.charCount);
  add("", "kerningCount", layout.kernings.kerningCount);

  add("texture", "offset", static_cast<std::int64_t>(layout.texture_offset));
  for (const auto& field : quib::kTextureFields) {
    add("texture", field.attribute, layout.texture.*field.field);
  }
  add("texture", "ddsDataLength", layout.texture.ddsDataLength);

  add("", "payloadOffset", static_cast<std::int64_t>(info.payload_offset));
  add("", "fileLength", static_cast<std::int64_t>(info.file_length));
  return values;
}

}  // namespace quibconv
