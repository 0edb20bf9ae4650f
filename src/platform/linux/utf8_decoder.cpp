/*
 * Converts the bytes in carried_ to UTF-8 through iconv. An empty or unknown encoding leaves
 * converter_ null, and DecodeCarried needs it set whenever bytes are carried.
 */
#include "platform/utf8_decoder.h"

#include <iconv.h>

#include <cerrno>

namespace quib::platform {

struct Utf8Decoder::Converter {
  iconv_t handle;
};

Utf8Decoder::Utf8Decoder(const std::string& encoding) {
  if (encoding.empty()) return;
  const iconv_t handle = ::iconv_open("UTF-8", encoding.c_str());
  if (handle != reinterpret_cast<iconv_t>(-1)) converter_.reset(new Converter{handle});
}

Utf8Decoder::~Utf8Decoder() {
  if (converter_) ::iconv_close(converter_->handle);
}

std::size_t Utf8Decoder::DecodeCarried(std::string& text) {
  char* in = carried_.data();
  std::size_t in_left = carried_.size();
  char chunk[16 * 1024];
  while (in_left > 0) {
    char* out = chunk;
    std::size_t out_left = sizeof chunk;
    const std::size_t result = ::iconv(converter_->handle, &in, &in_left, &out, &out_left);
    text.append(chunk, static_cast<std::size_t>(out - chunk));
    // E2BIG means only that chunk is full; in has already moved on.
    if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    if (errno != EINVAL) stopped_ = true;  // undecodable
    break;
  }
  // A character cut short (EINVAL) is not counted: with 10 bytes carried and 2 of them incomplete,
  // this returns 8.
  return carried_.size() - in_left;
}

}  // namespace quib::platform
