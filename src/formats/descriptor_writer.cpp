#include "formats/descriptor_writer.h"

#include <charconv>

namespace quib {

namespace {
constexpr std::string_view kDeclaration =
    "<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>";
constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kIndentUnit = "  ";
}  // namespace

DescriptorWriter::DescriptorWriter() {
  text_ += kDeclaration;
  text_ += kLineBreak;
}

void DescriptorWriter::Indent(std::size_t level) {
  for (std::size_t i = 0; i < level; ++i) text_ += kIndentUnit;
}

void DescriptorWriter::StartElement(std::string_view name) {
  if (!open_.empty() && !open_.back().has_children) {
    open_.back().has_children = true;
    text_ += '>';
    text_ += kLineBreak;
  }
  Indent(open_.size());
  text_ += '<';
  text_ += name;
  open_.push_back({name});
}

void DescriptorWriter::Attribute(std::string_view name, std::int32_t value) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  text_ += ' ';
  text_ += name;
  text_ += "=\"";
  text_.append(digits, result.ptr);
  text_ += '"';
}

void DescriptorWriter::EndElement() {
  const OpenElement element = open_.back();
  open_.pop_back();
  if (element.has_children) {
    Indent(open_.size());
    text_ += "</";
    text_ += element.name;
    text_ += '>';
  } else {
    text_ += "/>";
  }
  text_ += kLineBreak;
}

}  // namespace quib
