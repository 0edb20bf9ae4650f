/*
 * Formats nested elements straight into a growing byte buffer. Each step reserves an upper bound
 * of room, writes through a raw pointer and then commits the end it reached. A start tag stays
 * without its closing bracket so that attributes can follow; the first child or the element's end
 * settles how it closes.
 */
#include "formats/descriptor_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace quib {

namespace {
constexpr std::string_view kDeclaration =
    "<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>";
constexpr std::string_view kLineBreak = "\r\n";
constexpr std::size_t kIndentUnit = 2;  // spaces
constexpr std::size_t kLargestNumber = 11;  // -2147483648
constexpr std::size_t kInitialCapacity = 1 << 16;

char* Copy(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}
}  // namespace

DescriptorWriter::DescriptorWriter() {
  Append(kDeclaration);
  Append(kLineBreak);
}

// Replaces the buffer, so a pointer from an earlier Room call is invalid afterwards. Only
// committed bytes are carried over.
void DescriptorWriter::Grow(std::size_t count) {
  const std::size_t capacity = std::max({size_ + count, 2 * capacity_, kInitialCapacity});
  std::unique_ptr<char[]> bigger(new char[capacity]);
  if (size_ > 0) std::memcpy(bigger.get(), buffer_.get(), size_);
  buffer_ = std::move(bigger);
  capacity_ = capacity;
}

void DescriptorWriter::Append(std::string_view text) { Advance(Copy(Room(text.size()), text)); }

char* DescriptorWriter::Indent(char* at, std::size_t level) {
  std::memset(at, ' ', level * kIndentUnit);
  return at + level * kIndentUnit;
}

void DescriptorWriter::StartElement(std::string_view name) {
  const std::size_t level = open_.size();
  // The 3 covers the parent's '>' and CR LF, the 1 the '<'. For "chars" at level 1 that is 3 + 2 +
  // 1 + 5 = 11 bytes.
  char* at = Room(3 + level * kIndentUnit + 1 + name.size());
  if (!open_.empty() && !open_.back().has_children) {
    open_.back().has_children = true;
    *at++ = '>';
    at = Copy(at, kLineBreak);
  }
  at = Indent(at, level);
  *at++ = '<';
  Advance(Copy(at, name));
  open_.push_back({name});
}

void DescriptorWriter::Attribute(std::string_view name, std::int32_t value) {
  char* at = Room(name.size() + 4 + kLargestNumber);
  *at++ = ' ';
  at = Copy(at, name);
  *at++ = '=';
  *at++ = '"';
  at = std::to_chars(at, at + kLargestNumber, value).ptr;
  *at++ = '"';
  Advance(at);
}

void DescriptorWriter::EndElement() {
  // A copy, because pop_back destroys the entry; the depth left after it is this element's own
  // level.
  const OpenElement element = open_.back();
  open_.pop_back();
  const std::size_t level = open_.size();
  char* at = Room(level * kIndentUnit + 3 + element.name.size() + 3);
  if (element.has_children) {
    at = Indent(at, level);
    *at++ = '<';
    *at++ = '/';
    at = Copy(at, element.name);
    *at++ = '>';
  } else {
    *at++ = '/';
    *at++ = '>';
  }
  Advance(Copy(at, kLineBreak));
}

}  // namespace quib
