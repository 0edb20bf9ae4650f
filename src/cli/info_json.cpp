/*
 * Writes an info batch as one JSON array: the constructor opens it, each Container or Failure call
 * adds an object, and Finish closes it, so the output is complete JSON only after Finish.
 */
#include "cli/info_json.h"

#include "cli/json_writer.h"

namespace quibconv {

namespace {

class JsonPrinter : public InfoPrinter {
 public:
  explicit JsonPrinter(std::ostream& out) : out_(out), json_(out) { json_.BeginArray(); }

  void Container(std::string_view file, const quib::ContainerInfo& info) override {
    json_.BeginObject();
    json_.String("file", file);
    std::string_view section;
    for (const InfoValue& value : InfoValues(info)) {
      // Neighbouring values of one section share a nested object, closed and reopened as the
      // section changes; values with an empty section go straight into the file's object.
      if (value.section != section) {
        if (!section.empty()) json_.EndObject();
        section = value.section;
        if (!section.empty()) json_.BeginObject(section);
      }
      json_.Number(value.name, value.number);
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
    // Flushed per file, so a finished object is passed on before the next file is handled.
    out_.flush();
  }

  void Failure(std::string_view file, std::string_view message) override {
    json_.BeginObject();
    json_.String("file", file);
    json_.String("error", message);
    json_.EndObject();
    out_.flush();
  }

  void Finish() override { json_.EndArray(); }

 private:
  std::ostream& out_;
  JsonWriter json_;
};

}  // namespace

std::unique_ptr<InfoPrinter> MakeJsonPrinter(std::ostream& out) {
  return std::make_unique<JsonPrinter>(out);
}

}  // namespace quibconv
