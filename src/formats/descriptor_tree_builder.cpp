/*
 * Builds the document tree from the parser's events, closing inner elements before outer ones.
 * Finished nodes wait on one shared stack, and each open element remembers where its own children
 * begin, so ending it hands that top slice to the document and drops it from the stack. Events
 * with content pay from the budget before they change anything, and the first refusal makes the
 * later ones do nothing. Starts and ends must pair up.
 */
#include "formats/descriptor_tree_builder.h"

#include <span>

namespace quib {

namespace {
// What a node or an attribute costs beyond its text: enough that a flood of empty elements
// spends the budget as surely as a flood of text.
constexpr std::size_t kNodeCost = 4;

bool IsXmlWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

DescriptorTreeBuilder::DescriptorTreeBuilder(DescriptorDocument& document, std::size_t budget)
    : document_(document),
      text_name_(document.Intern("#text")),
      cdata_name_(document.Intern("#cdata-section")),
      comment_name_(document.Intern("#comment")),
      budget_left_(budget) {
  // The document node stands as the outermost open node with mark 0, so top-level nodes need no
  // special case.
  open_nodes_.push_back(kDocumentNode);
  open_marks_.push_back(0);
}

bool DescriptorTreeBuilder::Charge(std::size_t cost) {
  if (!refusal_.empty()) return false;
  if (cost > budget_left_) {
    refusal_ = "Entity expansion makes the descriptor too large";
    return false;
  }
  budget_left_ -= cost;
  return true;
}

void DescriptorTreeBuilder::AddChild(NodeKind kind, NameId name) {
  open_children_.push_back(document_.AddNode(kind, name, DescriptorDocument::kEmptyName));
}

void DescriptorTreeBuilder::EndCharacterData() {
  if (in_text_ && text_is_visible_) AddChild(NodeKind::kText, text_name_);
  in_text_ = false;
  in_cdata_ = false;
}

void DescriptorTreeBuilder::StartElement(NameId qualified_name, NameId namespace_uri) {
  if (!Charge(kNodeCost)) return;
  // With 256 elements open the stack holds 257 nodes, so the 257th nested element is refused.
  if (open_nodes_.size() > kMaxDepth) {  // the document node is open too
    refusal_ = "Elements are nested too deeply (more than 256 levels)";
    return;
  }
  EndCharacterData();
  const NodeRef element = document_.AddNode(NodeKind::kElement, qualified_name, namespace_uri);
  // The element joins its parent's list before its mark is taken. With 3 nodes waiting it lands at
  // index 3 and its mark is 4, so EndElement cuts the stack back to 4 and the element itself
  // stays.
  open_children_.push_back(element);
  open_nodes_.push_back(element);
  open_marks_.push_back(open_children_.size());
}

void DescriptorTreeBuilder::Attribute(NameId qualified_name, std::string_view text) {
  if (!Charge(kNodeCost + text.size())) return;
  document_.AddAttribute(qualified_name, text);
}

void DescriptorTreeBuilder::EndElement() {
  if (!refusal_.empty()) return;
  EndCharacterData();
  const std::size_t mark = open_marks_.back();
  document_.SetChildren(open_nodes_.back(),
                        std::span(open_children_).subspan(mark, open_children_.size() - mark));
  open_children_.resize(mark);
  open_nodes_.pop_back();
  open_marks_.pop_back();
}

void DescriptorTreeBuilder::Characters(std::string_view text) {
  if (!Charge(text.size())) return;
  // Text between two sections keeps them apart, even white space that makes no node of its own.
  in_cdata_ = false;
  if (!in_text_) {
    in_text_ = true;
    text_is_visible_ = false;
  }
  if (text_is_visible_) return;
  for (char c : text) {
    if (!IsXmlWhiteSpace(c)) {
      text_is_visible_ = true;
      return;
    }
  }
}

void DescriptorTreeBuilder::CData(std::string_view text) {
  if (!Charge(text.size())) return;
  if (in_cdata_) return;  // the rest of the section before
  EndCharacterData();
  AddChild(NodeKind::kCData, cdata_name_);
  // Must come after EndCharacterData, which clears this flag.
  in_cdata_ = true;
}

void DescriptorTreeBuilder::Comment(std::string_view text) {
  if (!Charge(kNodeCost + text.size())) return;
  EndCharacterData();
  AddChild(NodeKind::kComment, comment_name_);
}

void DescriptorTreeBuilder::ProcessingInstruction(std::string_view target, std::string_view data) {
  if (!Charge(kNodeCost + target.size() + data.size())) return;
  EndCharacterData();
  AddChild(NodeKind::kProcessingInstruction, document_.Intern(target));
}

void DescriptorTreeBuilder::Finish() {
  if (!refusal_.empty()) return;
  EndCharacterData();
  document_.SetChildren(kDocumentNode, open_children_);
  open_children_.clear();
}

}  // namespace quib
