#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quib {

// Writes the font descriptor's text as it is built, element by element, into one buffer.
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

  // Room for this many more bytes of text, so that a large descriptor grows its buffer once.
  void Reserve(std::size_t bytes) { text_.reserve(text_.size() + bytes); }

  const std::string& Text() const { return text_; }

 private:
  struct OpenElement {
    std::string_view name;
    bool has_children = false;
  };
  void Indent(std::size_t level);

  std::string text_;
  std::vector<OpenElement> open_;
};

}  // namespace quib
