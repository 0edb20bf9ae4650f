/*
 * Lists the values of a container once, in InfoValues, and prints that list as aligned text or as
 * JSON. A caller makes one printer per batch, calls Container or Failure for each file in turn,
 * and ends with Finish. The JSON printer opens its array when constructed and depends on Finish to
 * close it; the text printer keeps only whether it has printed a file yet.
 */
#include "cli/info_output.h"

#include <iomanip>
#include <string>

#include "cli/console_text.h"
#include "cli/json_writer.h"
#include "formats/descriptor/descriptor_fields.h"

namespace quibconv {

// The order here is the order of output. Values of a named section must stay next to each other,
// because the JSON printer opens a new object at each change of section: a "font" value added
// after "charCount" would produce a second "font" key.
std::vector<InfoValue> InfoValues(const quib::ContainerInfo& info) {
  const quib::ContainerLayout& layout = info.layout;
  std::vector<InfoValue> values;
  const auto add = [&](std::string_view section, std::string_view name, std::int64_t number) {
    values.push_back({section, name, number});
  };

  add("font", quib::kFontHeaderField.attribute, layout.header.*quib::kFontHeaderField.field);
  for (const auto& field : quib::kFontSizeFields)
    add("font", field.attribute, layout.size.*field.field);
  // Pushed directly rather than through add, which leaves is_tag and capped false.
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
  // When the length is capped, the number is only a lower bound, so the flag has to travel with it
  // to both printers.
  values.push_back({"", "fileLength", static_cast<std::int64_t>(info.file_length), false,
                    info.file_length_capped});
  return values;
}

namespace {

// A minimum, not a limit: setw pads shorter labels but never cuts a longer one, which would run
// straight into its value.
constexpr int kLabelWidth = 24;

class TextPrinter : public InfoPrinter {
 public:
  explicit TextPrinter(std::ostream& out) : out_(out) {}

  void Container(std::string_view file, const quib::ContainerInfo& info) override {
    // The blank line goes before each file but the first, so the output neither starts nor ends
    // with one, and a failed file leaves no gap.
    if (printed_any_) out_ << '\n';
    printed_any_ = true;
    out_ << EscapedText(file) << '\n';
    for (const InfoValue& value : InfoValues(info)) {
      std::string label(value.section);
      if (!label.empty()) label += ' ';
      label += value.name;
      std::string text = std::to_string(value.number);
      // A tag is held as a number like the other values and becomes characters only here; the JSON
      // printer writes the number itself.
      if (value.is_tag) text = quib::TagText(static_cast<std::int32_t>(value.number));
      if (value.capped) text = "more than " + text;
      Line(label, text);
    }
    if (info.irregularities.empty()) Line("irregularities", "none");
    for (const quib::Irregularity& irregularity : info.irregularities) {
      Line("irregularity", irregularity.message);
    }
    out_.flush();  // before an error on stderr can follow
  }

  // Nothing is owed to standard output here, as the error is already on stderr.
  void Failure(std::string_view, std::string_view) override {}
  void Finish() override {}

 private:
  void Line(const std::string& label, const std::string& value) {
    // setw holds for the next item only, so it pads the label and leaves the value as it is.
    out_ << "  " << std::left << std::setw(kLabelWidth) << label << value << '\n';
  }

  std::ostream& out_;
  bool printed_any_ = false;
};

class JsonPrinter : public InfoPrinter {
 public:
  explicit JsonPrinter(std::ostream& out) : out_(out), json_(out) { json_.BeginArray(); }

  void Container(std::string_view file, const quib::ContainerInfo& info) override {
    json_.BeginObject();
    File(file);
    std::string_view section;
    for (const InfoValue& value : InfoValues(info)) {
      // Starting from an empty section, "font" opens an object, "charCount" closes it and lands in
      // the file's object, and "texture" opens the next one.
      if (value.section != section) {
        if (!section.empty()) json_.EndObject();
        section = value.section;
        if (!section.empty()) json_.BeginObject(section);
      }
      json_.Number(value.name, value.number);
      // For "fileLength" this adds "fileLengthCapped": true; when the value is exact the key is
      // left out rather than written as false.
      if (value.capped) json_.Boolean(std::string(value.name) + "Capped", true);
    }
    if (!section.empty()) json_.EndObject();
    json_.BeginArray("irregularities");
    for (const quib::Irregularity& irregularity : info.irregularities) {
      json_.BeginObject();
      json_.String("kind", irregularity.kind);
      json_.String("message", irregularity.message);
      json_.EndObject();
    }
    json_.EndArray();
    json_.EndObject();
    out_.flush();
  }

  void Failure(std::string_view file, std::string_view message) override {
    json_.BeginObject();
    File(file);
    json_.String("error", message);
    json_.EndObject();
    out_.flush();
  }

  // Closes the array opened in the constructor; with no files in between, the document is an empty
  // array.
  void Finish() override { json_.EndArray(); }

 private:
  // A name that is not UTF-8 shows U+FFFD in "file"; its bytes keep it recoverable.
  void File(std::string_view file) {
    json_.String("file", file);
    if (!IsUtf8(file)) json_.String("file_bytes", Base64(file));
  }

  std::ostream& out_;
  JsonWriter json_;
};

}  // namespace

std::unique_ptr<InfoPrinter> MakeTextPrinter(std::ostream& out) {
  return std::make_unique<TextPrinter>(out);
}

std::unique_ptr<InfoPrinter> MakeJsonPrinter(std::ostream& out) {
  return std::make_unique<JsonPrinter>(out);
}

}  // namespace quibconv
