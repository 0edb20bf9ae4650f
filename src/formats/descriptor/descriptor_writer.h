#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quib {

// The fixed text of one kind of childless element with numeric attributes, at one depth: the
// indentation, the name, each ` attribute="` and the closing. Worked out once, it lets a list of
// thousands of such elements be written at little more than the cost of their numbers.
class ElementLayout {
 public:
  // level is the depth the elements will have: 0 for the root, 1 for its children, and so on.
  ElementLayout(std::size_t level, std::string_view name,
                std::span<const std::string_view> attributes);

 private:
  friend class DescriptorWriter;
  struct Piece {
    std::size_t offset;
    std::size_t size;
  };
  std::size_t level_;
  std::string text_;           // the pieces one after another, then padding (see CopyPiece)
  std::vector<Piece> pieces_;  // before each value, and the closing after the last
  std::size_t longest_element_;
};

// Writes the font descriptor's text as it is built, element by element, into a buffer that can be
// flushed to its file at any point.
// The layout is fixed to the byte: the declaration, CR LF line breaks, two spaces per level, an
// element without children closed as <name .../>, attributes in the order they are added.
//
//   DescriptorWriter w;
//   w.StartElement("font"); w.Attribute("u1", 0); ...
//   w.StartElement("chars"); w.EndElement();   // <chars/>
//   w.EndElement();                             // </font>
class DescriptorWriter {
 public:
  DescriptorWriter();

  // The name must outlive the element (the writer keeps a view of it until EndElement).
  void StartElement(std::string_view name);
  // Adds an attribute to the element started last; valid until its first child is started.
  void Attribute(std::string_view name, std::int32_t value);
  void EndElement();

  // The same bytes as StartElement, an Attribute per value and EndElement, for an element laid out
  // for the depth of the next child. values come in the layout's attribute order.
  void Element(const ElementLayout& layout, std::span<const std::int32_t> values);

  // Makes room for this many bytes of text in all, so that the buffer need not grow until then.
  void Reserve(std::size_t capacity) {
    if (capacity > capacity_) Grow(capacity - size_);
  }

  // The level an element started now would have (see ElementLayout).
  std::size_t NextLevel() const { return open_.size(); }

  // The text written since the last flush.
  std::string_view Text() const { return {buffer_.get(), size_}; }

  // Hands the text so far to out (anything with Write(const void*, std::size_t)) and starts
  // afresh; the layout carries on as if nothing had happened.
  template <class Output>
  void FlushTo(Output& out) {
    out.Write(buffer_.get(), size_);
    size_ = 0;
  }

 private:
  struct OpenElement {
    std::string_view name;
    bool has_children = false;
  };
  // Room for count more bytes: where they go. Written bytes count once Advance says so.
  char* Room(std::size_t count) {
    if (size_ + count > capacity_) Grow(count);
    return buffer_.get() + size_;
  }
  void Grow(std::size_t count);
  void Advance(const char* end) { size_ = static_cast<std::size_t>(end - buffer_.get()); }
  void Append(std::string_view text);
  void MarkParentHasChildren(char*& at);
  static char* Indent(char* at, std::size_t level);

  // Formatting a large font is most of unpacking's work, so the text goes straight into a plain
  // buffer, without the bookkeeping of a growing string on every piece.
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  std::vector<OpenElement> open_;
};

}  // namespace quib
