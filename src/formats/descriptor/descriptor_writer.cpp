/*
 * Produces indented XML by writing through raw pointers into one growable buffer. Each writing
 * method asks Room for the most it can need, fills it with unchecked copies and commits the end it
 * reached through Advance. A start tag stays without its closing bracket until a first child or
 * the element's end settles how it closes. The stack of open elements holds that state and the
 * depth apart from the buffer, so a flush may fall inside an element.
 */
#include "formats/descriptor/descriptor_writer.h"

#include <algorithm>
#include <cstring>

#include "errors/errors.h"
#include "formats/descriptor/decimal_text.h"

namespace quib {

namespace {
constexpr std::string_view kDeclaration =
    "<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>";
constexpr std::string_view kLineBreak = "\r\n";
constexpr std::size_t kIndentUnit = 2;  // spaces
constexpr std::size_t kInitialCapacity = 1 << 16;

// Layout pieces are copied as one fixed-size block when they fit: a single load and store in
// place of a call to memcpy. The layout's text and the writer's room are padded to allow it.
constexpr std::size_t kPieceBlock = 32;

char* Copy(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}
}  // namespace

ElementLayout::ElementLayout(std::size_t level, std::string_view name,
                             std::span<const std::string_view> attributes)
    : level_(level) {
  // A value goes between one piece and the next.
  std::size_t piece_start = 0;
  // A piece ends right after an opening quote, so the quote that closes a value begins the next
  // piece. For level 1, name a and attributes x and y, the pieces are [  <a x="], [" y="] and ["/>
  // CR LF], one more than the values.
  const auto end_piece = [&] {
    pieces_.push_back({piece_start, text_.size() - piece_start});
    piece_start = text_.size();
  };
  text_.append(level * kIndentUnit, ' ').append("<").append(name);
  for (std::string_view attribute : attributes) {
    text_.append(" ").append(attribute).append("=\"");
    end_piece();
    text_.append("\"");
  }
  text_.append("/>").append(kLineBreak);
  end_piece();
  longest_element_ = text_.size() + attributes.size() * kLongestDecimal;
  // Lets a whole block be read from the start of even the last piece without leaving the string.
  text_.append(kPieceBlock, '\0');
}

DescriptorWriter::DescriptorWriter() {
  Append(kDeclaration);
  Append(kLineBreak);
}

// count comes on top of the bytes already written. Pointers that Room gave out earlier are dead
// afterwards.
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
  // The 3 is for the parent's pending bracket and line break.
  char* at = Room(3 + level * kIndentUnit + 1 + name.size());
  MarkParentHasChildren(at);
  at = Indent(at, level);
  *at++ = '<';
  Advance(Copy(at, name));
  open_.push_back({name});
}

void DescriptorWriter::Attribute(std::string_view name, std::int32_t value) {
  char* at = Room(name.size() + 4 + kDecimalRoom);
  *at++ = ' ';
  at = Copy(at, name);
  *at++ = '=';
  *at++ = '"';
  at = WriteDecimal(at, value);
  *at++ = '"';
  Advance(at);
}

void DescriptorWriter::EndElement() {
  // Copied because the pop destroys the entry; after it, the stack's size is this element's own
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

// Only the first child closes the parent's start tag. at moves past what is written here, so
// indentation must come afterwards.
void DescriptorWriter::MarkParentHasChildren(char*& at) {
  if (!open_.empty() && !open_.back().has_children) {
    open_.back().has_children = true;
    *at++ = '>';
    at = Copy(at, kLineBreak);
  }
}

void DescriptorWriter::Element(const ElementLayout& layout, std::span<const std::int32_t> values) {
  QUIB_ASSERT(layout.level_ == open_.size() && values.size() + 1 == layout.pieces_.size());
  // The extra block is for the fixed-size copy: a 5-byte last piece still writes 32 bytes, and the
  // 27 beyond it stay outside the committed size.
  char* at = Room(1 + kLineBreak.size() + layout.longest_element_ + kPieceBlock);
  MarkParentHasChildren(at);
  const char* text = layout.text_.data();
  const auto copy_piece = [&](ElementLayout::Piece piece) {
    if (piece.size <= kPieceBlock) {
      std::memcpy(at, text + piece.offset, kPieceBlock);
    } else {
      std::memcpy(at, text + piece.offset, piece.size);
    }
    at += piece.size;
  };
  for (std::size_t i = 0; i < values.size(); ++i) {
    copy_piece(layout.pieces_[i]);
    at = WriteDecimal(at, values[i]);
  }
  copy_piece(layout.pieces_.back());
  Advance(at);
}

}  // namespace quib
