#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "errors/errors.h"

namespace quib {

using NodeRef = std::uint32_t;

// The document node: the parent of the root element and of the comments and processing
// instructions around it.
inline constexpr NodeRef kDocumentNode = 0;

enum class NodeKind : std::uint8_t {
  kDocument,
  kElement,
  kText,
  kCData,
  kComment,
  kProcessingInstruction,
};

// A parsed descriptor held compactly: nodes in one array, each node's children as a contiguous
// range of one index array, names interned once, attribute texts in one arena. A glyph costs a
// few dozen bytes instead of one heap block per node, attribute and text as in a DOM.
//
// It is built in document order while parsing (AddNode, AddAttribute, SetChildren); afterwards
// only AppendElement changes it.
class DescriptorDocument {
 public:
  DescriptorDocument();
  DescriptorDocument(DescriptorDocument&&) noexcept = default;
  DescriptorDocument& operator=(DescriptorDocument&&) noexcept = default;
  DescriptorDocument(const DescriptorDocument&) = delete;
  DescriptorDocument& operator=(const DescriptorDocument&) = delete;

  NodeKind Kind(NodeRef node) const { return At(node).kind; }
  // The tag as written (prefix included) for an element, the target for a processing instruction,
  // "#text", "#cdata-section", "#comment" or "#document" for the others.
  std::string_view QualifiedName(NodeRef node) const { return names_[At(node).name]; }
  // The qualified name after its first colon.
  std::string_view LocalName(NodeRef node) const;
  std::string_view Prefix(NodeRef node) const;
  // Empty when the node is in no namespace.
  std::string_view NamespaceUri(NodeRef node) const { return names_[At(node).namespace_uri]; }

  std::size_t ChildCount(NodeRef node) const;
  // Throws std::out_of_range outside 0 .. ChildCount - 1.
  NodeRef ChildAt(NodeRef node, std::size_t index) const;

  // The text of the attribute with exactly this qualified name; nothing when there is none.
  std::optional<std::string_view> Attribute(NodeRef node, std::string_view qualified_name) const;

  // Building. Names are interned once and then passed by id. A new node's attributes follow it
  // directly (AddAttribute adds to the node added last); a node's children are recorded once,
  // when the node is complete.
  using NameId = std::uint32_t;
  static constexpr NameId kEmptyName = 0;
  NameId Intern(std::string_view name);
  NodeRef AddNode(NodeKind kind, NameId qualified_name, NameId namespace_uri);
  void AddAttribute(NameId qualified_name, std::string_view text);
  void SetChildren(NodeRef parent, std::span<const NodeRef> children);
  // Sets room aside for a document parsed from that many bytes, so the arrays need not be copied
  // as they grow. Memory that stays unused is only reserved address space.
  void Reserve(std::size_t document_size);

  // A new element without attributes or children, appended as parent's last child.
  NodeRef AppendElement(NodeRef parent, std::string_view qualified_name,
                        std::string_view namespace_uri);

 private:
  static constexpr std::uint32_t kNoAppendedChildren = 0;

  struct Node {
    NodeKind kind;
    NameId name;
    NameId namespace_uri;
    std::uint32_t first_child = 0;  // into children_
    std::uint32_t child_count = 0;
    std::uint32_t first_attribute = 0;  // into attributes_
    std::uint32_t attribute_count = 0;
    // Children added after parsing live apart, so one list can grow without moving the others:
    // 1 + index into appended_children_, or kNoAppendedChildren.
    std::uint32_t appended_children = kNoAppendedChildren;
  };
  struct Attr {
    NameId name;
    std::uint32_t text_offset;  // into attribute_texts_, where the text ends with a NUL
  };

  const Node& At(NodeRef node) const {
    QUIB_ASSERT(node < nodes_.size());
    return nodes_[node];
  }

  std::vector<Node> nodes_;
  std::vector<NodeRef> children_;
  std::vector<std::vector<NodeRef>> appended_children_;
  std::vector<Attr> attributes_;
  std::string attribute_texts_;    // XML text holds no NUL, so NUL can end each attribute text
  std::deque<std::string> names_;  // a deque never moves its elements, so views stay valid
  std::unordered_map<std::string_view, NameId> name_ids_;
};

}  // namespace quib
