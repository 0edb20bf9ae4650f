#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace quib {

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
  static char* Indent(char* at, std::size_t level);

  // Formatting a large font is most of unpacking's work, so the text goes straight into a plain
  // buffer, without the bookkeeping of a growing string on every piece.
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  std::vector<OpenElement> open_;
};

}  // namespace quib
