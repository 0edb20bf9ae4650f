#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quibconv {

// bytes as a JSON string literal, quotes included. Valid UTF-8 is kept as it is; each byte that
// is not part of a valid UTF-8 sequence (a file name may hold any bytes) becomes U+FFFD, so the
// document stays valid whatever the names.
std::string JsonString(std::string_view bytes);

// Whether bytes are valid UTF-8 throughout.
bool IsUtf8(std::string_view bytes);

// bytes in base64 (RFC 4648, with padding).
std::string Base64(std::string_view bytes);

// Writes nested objects and arrays, one member per line, indented by depth. A key is given for
// the members of an object and left empty for the items of an array.
class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}

  void BeginObject(std::string_view key = {}) { Open(key, '{'); }
  void EndObject() { Close('}'); }
  void BeginArray(std::string_view key = {}) { Open(key, '['); }
  void EndArray() { Close(']'); }
  void String(std::string_view key, std::string_view text);
  void Number(std::string_view key, long long number);
  void Boolean(std::string_view key, bool value);

 private:
  void NextItem(std::string_view key);
  void Open(std::string_view key, char bracket);
  void Close(char bracket);

  std::ostream& out_;
  std::vector<bool> empty_;  // for each open object or array: nothing written in it yet
};

}  // namespace quibconv
