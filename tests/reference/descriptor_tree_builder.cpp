/*
 * Assembles the tree from parser events by keeping stacks of the elements still open and of the
 * children collected for them. A start tag adds its node at once, but a child list is handed to
 * the document when its element ends, so that the list lies in one piece. Runs of character data
 * are settled before another node is added or an element closes, which keeps children in document
 * order. Texts of character data, comments and instructions are not stored, just their nodes.
 */
#include "reference/descriptor_tree_builder.h"

#include <span>
#include <string>

namespace quib {

DescriptorTreeBuilder::DescriptorTreeBuilder(DescriptorDocument& document)
    : document_(document),
      text_name_(document.Intern("#text")),
      cdata_name_(document.Intern("#cdata-section")),
      comment_name_(document.Intern("#comment")) {
  // The document node is open from the start with mark 0, so top-level nodes collect like the
  // children of an element.
  open_nodes_.push_back(kDocumentNode);
  open_marks_.push_back(0);
}

DescriptorTreeBuilder::NameId DescriptorTreeBuilder::Qualified(StartTag::Text prefix,
                                                               StartTag::Text local) {
  if (local == nullptr) return DescriptorDocument::kEmptyName;
  const auto key =
      reinterpret_cast<std::uintptr_t>(local) ^ reinterpret_cast<std::uintptr_t>(prefix) * 31;
  // Both pointers are compared below, so two names sharing a slot merely replace each other and
  // cost another Intern. For example, a local name at 0x1230 without a prefix gives 0x123, or 291,
  // and 291 % 256 is slot 35.
  CachedName& entry = names_[(key >> 4) % names_.size()];
  if (entry.local != local || entry.prefix != prefix) {
    std::string name;
    if (prefix != nullptr) name.append(StartTag::View(prefix)).append(":");
    name.append(StartTag::View(local));
    entry = {prefix, local, document_.Intern(name)};
  }
  return entry.id;
}

void DescriptorTreeBuilder::AddChild(NodeKind kind, NameId name) {
  open_children_.push_back(document_.AddNode(kind, name, DescriptorDocument::kEmptyName));
}

void DescriptorTreeBuilder::EndCharacterData() {
  if (runs_.End()) AddChild(NodeKind::kText, text_name_);
}

void DescriptorTreeBuilder::StartElement(const StartTag& tag) {
  EndCharacterData();
  const NodeRef element =
      document_.AddNode(NodeKind::kElement, Qualified(tag.Prefix(), tag.LocalName()),
                        Qualified(nullptr, tag.NamespaceUri()));
  open_children_.push_back(element);
  open_nodes_.push_back(element);
  // The mark is taken after the element joins its parent's list. The root sits at index 0 and gets
  // mark 1; its two children take 1 and 2, EndElement records those two, and shrinking to 1 leaves
  // the root for the document node.
  open_marks_.push_back(open_children_.size());
  // Namespace declarations are attributes of the element, as in the DOM.
  for (int i = 0; i < tag.NamespaceCount(); ++i) {
    std::string name = "xmlns";
    if (tag.DeclaredPrefix(i) != nullptr)
      name.append(":").append(StartTag::View(tag.DeclaredPrefix(i)));
    document_.AddAttribute(document_.Intern(name), tag.DeclaredUri(i));
  }
  for (int i = 0; i < tag.AttributeCount(); ++i) {
    document_.AddAttribute(Qualified(tag.AttributePrefix(i), tag.AttributeLocalName(i)),
                           tag.AttributeValue(i));
  }
}

void DescriptorTreeBuilder::EndElement() {
  // Pending text must become a node before the mark is used, or it would land in the parent's
  // list.
  EndCharacterData();
  const std::size_t mark = open_marks_.back();
  document_.SetChildren(open_nodes_.back(),
                        std::span(open_children_).subspan(mark, open_children_.size() - mark));
  open_children_.resize(mark);
  open_nodes_.pop_back();
  open_marks_.pop_back();
}

void DescriptorTreeBuilder::Characters(std::string_view text) { runs_.Characters(text); }

void DescriptorTreeBuilder::CData(std::string_view /*text*/) {
  const CharacterDataRuns::CDataNodes nodes = runs_.CData();
  // When both flags are set, the text came before the CDATA section, so its node goes first.
  if (nodes.text) AddChild(NodeKind::kText, text_name_);
  if (nodes.cdata) AddChild(NodeKind::kCData, cdata_name_);
}

void DescriptorTreeBuilder::Comment(std::string_view /*text*/) {
  EndCharacterData();
  AddChild(NodeKind::kComment, comment_name_);
}

void DescriptorTreeBuilder::ProcessingInstruction(std::string_view target,
                                                  std::string_view /*data*/) {
  EndCharacterData();
  AddChild(NodeKind::kProcessingInstruction, document_.Intern(target));
}

void DescriptorTreeBuilder::EndDocument() {
  EndCharacterData();
  // With the elements closed, what remains in the list is the top-level nodes.
  document_.SetChildren(kDocumentNode, open_children_);
  open_children_.clear();
}

}  // namespace quib
