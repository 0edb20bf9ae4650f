#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "formats/descriptor_document.h"

namespace quib {

// Turns the parser's events, in document order, into a DescriptorDocument.
//
// Character data becomes a text node only when it has a character other than XML white space:
// indentation between elements is no node. A run of character data ends at the next markup, so
// the pieces the parser delivers it in make one node. Consecutive CDATA events make one node too,
// since a parser fed in chunks may split one section.
//
// What a document may cost is bounded, so that no descriptor exhausts memory or time:
// - everything the events carry, and every entity substitution, is charged against a budget fixed
//   in advance (entity references can make a small document expand without end);
// - elements nest at most kMaxDepth deep (libxml2's push parser does not limit nesting).
// Once a bound is passed the builder ignores all further events and names the problem in
// Refusal(); the parse is then abandoned.
class DescriptorTreeBuilder {
 public:
  static constexpr std::size_t kMaxDepth = 256;

  DescriptorTreeBuilder(DescriptorDocument& document, std::size_t budget);

  using NameId = DescriptorDocument::NameId;
  // Names of elements and attributes come interned by the document.
  DescriptorDocument& Document() { return document_; }

  // Attributes follow StartElement and belong to the element started last.
  void StartElement(NameId qualified_name, NameId namespace_uri);
  void Attribute(NameId qualified_name, std::string_view text);
  void EndElement();
  void Characters(std::string_view text);
  void CData(std::string_view text);
  void Comment(std::string_view text);
  void ProcessingInstruction(std::string_view target, std::string_view data);
  // Completes the document node's child list; call once, after the last event.
  void Finish();

  // Charges the substitution of an entity's replacement text of that many bytes; false once the
  // budget is spent.
  bool ChargeExpansion(std::size_t bytes) { return Charge(bytes); }

  // Why the document was refused, or empty.
  std::string_view Refusal() const { return refusal_; }

 private:
  // Charges the cost of one event; false once the document is refused.
  bool Charge(std::size_t cost);
  void EndCharacterData();
  void AddChild(NodeKind kind, NameId name);

  DescriptorDocument& document_;
  const NameId text_name_;
  const NameId cdata_name_;
  const NameId comment_name_;
  std::size_t budget_left_;
  std::string_view refusal_;

  // The children of every open node, outermost first; each open node's list starts at its mark.
  std::vector<NodeRef> open_children_;
  std::vector<NodeRef> open_nodes_;
  std::vector<std::size_t> open_marks_;

  bool in_text_ = false;
  bool text_is_visible_ = false;
  bool in_cdata_ = false;
};

}  // namespace quib
