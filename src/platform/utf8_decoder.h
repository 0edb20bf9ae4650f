#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quib::platform {

// Turns text in a named encoding into UTF-8 piece by piece, with the system's converters; with no
// encoding named (the text is UTF-8 already), or one the system does not know, the text is passed
// on as it is. It stops for good at the first byte that does not decode.
class Utf8Decoder {
 public:
  // encoding is empty for text that needs no decoding.
  explicit Utf8Decoder(const std::string& encoding);
  ~Utf8Decoder();
  Utf8Decoder(const Utf8Decoder&) = delete;
  Utf8Decoder& operator=(const Utf8Decoder&) = delete;

  bool Stopped() const { return stopped_; }

  // Appends the decoded text of bytes to text; a character cut at the end of bytes waits for
  // the next piece.
  void Decode(std::string_view bytes, std::string& text) {
    if (stopped_) return;
    if (!converter_) {
      text.append(bytes);
      return;
    }
    carried_.append(bytes);
    carried_.erase(0, DecodeCarried(text));
  }

 private:
  // The system's part: appends the decoded text of the characters complete at the start of
  // carried_ and returns how many bytes they took; sets stopped_ at a byte that does not decode.
  std::size_t DecodeCarried(std::string& text);

  struct Converter;
  std::unique_ptr<Converter> converter_;  // none when the bytes pass as they are
  std::string carried_;                   // bytes of a character not yet complete
  bool stopped_ = false;
};

}  // namespace quib::platform
