// The JSON text reader held against a JSON library we did not write (nlohmann-json): random
// documents of every kind of value, written with their characters as they are and again as
// escapes (a pair of them past U+FFFF), must show the library's string values, in order, and
// nothing else.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "formats/text/text_reading.h"
#include "formats/text/utf8.h"

namespace quib {
namespace {

class RandomDocuments {
 public:
  nlohmann::json Value(int depth) {
    switch (Below(depth > 0 ? 9 : 5)) {
      case 0:
        return nullptr;
      case 1:
        return Below(2) == 0;
      case 2:
        return static_cast<double>(Below(1000000)) / 64 - 7000;
      case 3:
        return static_cast<int>(Below(100000)) - 50000;
      case 4:
        return Text();
      case 5:
      case 6: {
        nlohmann::json array = nlohmann::json::array();
        for (unsigned i = Below(6); i > 0; --i) array.push_back(Value(depth - 1));
        return array;
      }
      default:
        return Object(depth);
    }
  }

  nlohmann::json Object(int depth) {
    nlohmann::json object = nlohmann::json::object();
    for (unsigned i = 1 + Below(6); i > 0; --i) object[Text()] = Value(depth - 1);
    return object;
  }

 private:
  unsigned Below(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(random_); }

  // A string of characters from every range an escape can write: control characters, ASCII
  // (quote and backslash among them), Latin, CJK, and past U+FFFF.
  std::string Text() {
    static constexpr char32_t kRanges[][2] = {
        {0x01, 0x1F}, {0x20, 0x7E}, {0xA0, 0x17F}, {0x4E00, 0x4E80}, {0x1F600, 0x1F64F}};
    std::string text;
    for (unsigned i = Below(12); i > 0; --i) {
      const auto& range = kRanges[Below(std::size(kRanges))];
      AppendUtf8(range[0] + Below(range[1] - range[0] + 1), text);
    }
    return text;
  }

  std::mt19937 random_{20261218};
};

// The characters of the document's string values as the library reads them, in its order, less
// line breaks and tabs, which are no characters to draw.
void AppendValues(const nlohmann::json& value, std::u32string& shown) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    for (const char32_t c : Characters(Read(text))) shown += c;
    return;
  }
  if (value.is_structured()) {
    for (const auto& item : value) AppendValues(item, shown);
  }
}

TEST(JsonText, ShowsTheStringValuesAnotherReaderFinds) {
  RandomDocuments documents;
  for (int i = 0; i < 200; ++i) {
    const nlohmann::json document = documents.Object(4);
    std::u32string expected;
    AppendValues(document, expected);
    // As they are and as escapes; on one line and indented.
    for (const bool escaped : {false, true}) {
      for (const int indent : {-1, 2}) {
        const std::string text = document.dump(indent, ' ', escaped);
        EXPECT_EQ(Characters(Read(text, TextFileKind::kJson)), expected) << text;
      }
    }
  }
}

}  // namespace
}  // namespace quib
