/*
 * Without a converter bytes pass straight through; otherwise undecoded ones stay carried for the
 * next call.
 */
#include "platform/utf8_decoder.h"

namespace quib::platform {

void Utf8Decoder::Decode(std::string_view bytes, std::string& text) {
  if (stopped_) return;
  if (!converter_) {
    text.append(bytes);
    return;
  }
  carried_.append(bytes);
  carried_.erase(0, DecodeCarried(text));
}

}  // namespace quib::platform
