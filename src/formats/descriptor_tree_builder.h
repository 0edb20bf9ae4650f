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
// Everything the events carry is charged against a budget fixed in advance. Entity references
// can make a small document expand without end; once the budget is spent the builder ignores
// all further events and reports it, and the parse is abandoned.
class DescriptorTreeBuilder {
 public:
  DescriptorTreeBuilder(DescriptorDocument& document, std::size_t budget);

  // Attributes follow StartElement and belong to the element started last.
  void StartElement(std::string_view qualified_name, std::string_view namespace_uri);
  void Attribute(std::string_view qualified_name, std::string_view text);
  void EndElement();
  void Characters(std::string_view text);
  void CData(std::string_view text);
  void Comment(std::string_view text);
  void ProcessingInstruction(std::string_view target, std::string_view data);
  // Completes the document node's child list; call once, after the last event.
  void Finish();

  bool BudgetSpent() const { return budget_spent_; }

 private:
  // Charges the cost of one event; false once the budget is spent.
  bool Charge(std::size_t cost);
  void EndCharacterData();
  void AddChild(NodeKind kind, std::string_view name);

  DescriptorDocument& document_;
  std::size_t budget_left_;
  bool budget_spent_ = false;

  // The children of every open node, outermost first; each open node's list starts at its mark.
  std::vector<NodeRef> open_children_;
  std::vector<NodeRef> open_nodes_;
  std::vector<std::size_t> open_marks_;

  bool in_text_ = false;
  bool text_is_visible_ = false;
  bool in_cdata_ = false;
};

}  // namespace quib
