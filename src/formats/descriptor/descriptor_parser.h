#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "formats/descriptor/descriptor_source.h"

// The descriptor as a stream of parser events, in document order. One parse serves every reader
// of the descriptor (the tree and the packer's streaming reader), so that they cannot disagree
// on what a document is: the same settings, the same bounds, the same failures.
namespace quib {

// A start tag as libxml2 delivers it. Names are NUL-terminated and stay valid, and unchanged, for
// the whole parse (libxml2 interns them); values only during the event.
class StartTag {
 public:
  using Text = const unsigned char*;
  StartTag(Text local_name, Text prefix, Text namespace_uri, int namespace_count,
           const Text* namespaces, int attribute_count, const Text* attributes)
      : local_name_(local_name),
        prefix_(prefix),
        namespace_uri_(namespace_uri),
        namespace_count_(namespace_count),
        namespaces_(namespaces),
        attribute_count_(attribute_count),
        attributes_(attributes) {}

  // Null when the element has no prefix.
  Text Prefix() const { return prefix_; }
  Text LocalName() const { return local_name_; }
  // Null when the element is in no namespace.
  Text NamespaceUri() const { return namespace_uri_; }

  // The xmlns declarations of the tag: the declared prefix (null for the default namespace)
  // and the URI.
  int NamespaceCount() const { return namespace_count_; }
  Text DeclaredPrefix(int i) const { return namespaces_[2 * i]; }
  std::string_view DeclaredUri(int i) const { return View(namespaces_[2 * i + 1]); }

  // The other attributes, values after XML normalisation and entity expansion.
  int AttributeCount() const { return attribute_count_; }
  Text AttributePrefix(int i) const { return attributes_[5 * i + 1]; }
  Text AttributeLocalName(int i) const { return attributes_[5 * i]; }
  std::string_view AttributeValue(int i) const {
    const Text* attribute = attributes_ + 5 * i;
    return {reinterpret_cast<const char*>(attribute[3]),
            static_cast<std::size_t>(attribute[4] - attribute[3])};
  }

  static std::string_view View(Text text) {
    return text == nullptr ? std::string_view() : reinterpret_cast<const char*>(text);
  }

 private:
  Text local_name_;
  Text prefix_;
  Text namespace_uri_;
  int namespace_count_;
  const Text* namespaces_;
  int attribute_count_;
  const Text* attributes_;
};

// What a reader of the descriptor does with each event. Character data may come in any number of
// pieces, and CDATA sections too; comments and processing instructions inside the DTD are not
// events. An exception thrown here abandons the parse and leaves ParseDescriptorEvents.
class DescriptorEventHandler {
 public:
  virtual ~DescriptorEventHandler() = default;
  virtual void StartElement(const StartTag& tag) = 0;
  virtual void EndElement() = 0;
  virtual void Characters(std::string_view text) = 0;
  virtual void CData(std::string_view text) = 0;
  virtual void Comment(std::string_view text) = 0;
  virtual void ProcessingInstruction(std::string_view target, std::string_view data) = 0;
  // After the last event of a well-formed document.
  virtual void EndDocument() = 0;
  // Before each event: the line of the document the parser has reached, which is where the
  // event's markup ends, counted from 1. For a reader that points at what it finds there.
  virtual void AtLine(int /*line*/) {}
  // The same with the column there, counted from 1 in characters, for a reader that needs it.
  virtual void AtPlace(int line, int /*column*/) { AtLine(line); }
};

// Parses the descriptor from its source, block by block, handing every event to handler. The
// descriptor is outside input: nothing outside it is ever read, and its size, nesting and entity
// expansion are bounded. Throws EDOMParseError (reason, CR LF, "Line: N", CR LF, the start of the
// offending line), whose location has the line; the handler then has seen no EndDocument.
void ParseDescriptorEvents(DescriptorSource& source, DescriptorEventHandler& handler);

// Why and where a parse failed, for a reader of XML that reports it in its own form.
struct XmlParseFailure {
  std::string reason;
  int line = 0;          // counted from 1; 0 when the failure lies in no line (the document's size)
  int column = 0;        // counted from 1 in characters; 0 when not known
  std::string encoding;  // of the document's bytes; empty for UTF-8
};

// Parses an XML document as ParseDescriptorEvents does, with the same settings and bounds, for a
// reader of XML other than the descriptor; document says what it is in the reasons ("text").
// Returns the document's failure, after which the handler has seen no EndDocument; what the
// handler throws passes through.
std::optional<XmlParseFailure> ParseXmlEvents(DescriptorSource& source,
                                              DescriptorEventHandler& handler,
                                              std::string_view document);

}  // namespace quib
