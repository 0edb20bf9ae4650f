/*
 * Stores a document tree in flat arrays linked by 32-bit indices instead of pointers. A node names
 * a run of attributes_ and a run of children_, attribute texts lie end to end in one buffer, and
 * names are interned to small ids. Building depends on order: attributes go to the node added
 * last, and SetChildren records a node's children as one block. Elements appended later go into
 * separate lists per parent, which the child accessors present after that block.
 */
#include "reference/descriptor_document.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

#include <cstdint>
#include <limits>
#include <string>

#include "errors/errors.h"

namespace quib {

namespace {
constexpr std::size_t kMaxIndex = std::numeric_limits<std::uint32_t>::max();

// The maximum itself is refused too, so a returned index is always below kMaxIndex.
std::uint32_t CheckedIndex(std::size_t index) {
  if (index >= kMaxIndex) {
    throw EDOMParseError("The descriptor is too large to parse: more than " +
                         std::to_string(kMaxIndex) + " nodes, attributes or bytes of text");
  }
  return static_cast<std::uint32_t>(index);
}

// Asks the system to back a large buffer that is not touched yet with huge pages. Filling tens of
// megabytes page by page costs thousands of page faults, which dominate the time to load a large
// descriptor; with 2 MiB pages they are a handful. Only whole huge pages inside the buffer are
// affected. Linux's alone: Windows' large pages need a privilege ordinary users lack.
void AdviseHugePages([[maybe_unused]] const void* data, [[maybe_unused]] std::size_t bytes) {
#ifdef __linux__
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  // The start is rounded up and the end down to 2 MiB. A buffer at 0x201000 of 0x600000 bytes
  // gives 0x400000 to 0x800000, two whole pages. A buffer holding no whole page gives last <=
  // first and is skipped. The result of madvise is ignored because the advice affects speed alone.
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}
}  // namespace

DescriptorDocument::DescriptorDocument() {
  // Must be the first name interned, since ids follow the order of insertion and this one gets 0.
  Intern("");  // kEmptyName, also the empty namespace
  AddNode(NodeKind::kDocument, Intern("#document"), kEmptyName);
}

// The divisors leave some room over the sizes below: 320,000 bytes reserve 10,000 nodes where
// about 8,000 are expected. A low estimate costs only reallocation. The advice must follow the
// reservations and precede filling, while the pages are still untouched.
void DescriptorDocument::Reserve(std::size_t document_size) {
  // The smallest entries in the written form: about 40 bytes per node (a <kern .../> line), about
  // 10 per attribute ( id="65"), whose text takes at most a third of that.
  nodes_.reserve(document_size / 32);
  children_.reserve(document_size / 32);
  attributes_.reserve(document_size / 8);
  attribute_texts_.reserve(document_size / 3);
  AdviseHugePages(nodes_.data(), nodes_.capacity() * sizeof(Node));
  AdviseHugePages(children_.data(), children_.capacity() * sizeof(NodeRef));
  AdviseHugePages(attributes_.data(), attributes_.capacity() * sizeof(Attr));
  AdviseHugePages(attribute_texts_.data(), attribute_texts_.capacity());
}

std::string_view DescriptorDocument::LocalName(NodeRef node) const {
  const std::string_view name = QualifiedName(node);
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view DescriptorDocument::Prefix(NodeRef node) const {
  const std::string_view name = QualifiedName(node);
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

std::size_t DescriptorDocument::ChildCount(NodeRef node) const {
  const Node& parent = At(node);
  std::size_t count = parent.child_count;
  if (parent.appended_children != kNoAppendedChildren) {
    count += appended_children_[parent.appended_children - 1].size();
  }
  return count;
}

// Indices run through the block first and then the appended list: with 3 children in the block,
// index 4 is the second appended one.
NodeRef DescriptorDocument::ChildAt(NodeRef node, std::size_t index) const {
  const Node& parent = At(node);
  if (index < parent.child_count) return children_[parent.first_child + index];
  QUIB_ASSERT(parent.appended_children != kNoAppendedChildren);
  const std::vector<NodeRef>& appended = appended_children_[parent.appended_children - 1];
  QUIB_ASSERT(index - parent.child_count < appended.size());
  return appended[index - parent.child_count];
}

std::optional<std::string_view> DescriptorDocument::Attribute(
    NodeRef node, std::string_view qualified_name) const {
  const Node& element = At(node);
  for (std::uint32_t i = 0; i < element.attribute_count; ++i) {
    const Attr& attribute = attributes_[element.first_attribute + i];
    if (names_[attribute.name] == qualified_name) {
      // The view ends at the text's first zero byte, which AddAttribute writes after each text. It
      // points into the shared buffer, so adding attributes later may invalidate it.
      return std::string_view(attribute_texts_.c_str() + attribute.text_offset);
    }
  }
  return std::nullopt;
}

NodeRef DescriptorDocument::AddNode(NodeKind kind, NameId qualified_name, NameId namespace_uri) {
  Node node{kind, qualified_name, namespace_uri};
  // The node's run of attributes begins at the current end of the array, so its attributes must
  // all be added before the next node is.
  node.first_attribute = CheckedIndex(attributes_.size());
  const NodeRef ref = CheckedIndex(nodes_.size());
  nodes_.push_back(node);
  return ref;
}

void DescriptorDocument::AddAttribute(NameId qualified_name, std::string_view text) {
  // The end position is checked before anything is stored, and the start is derived from it: 5
  // bytes added at 10 give 15, then 10.
  const std::uint32_t offset = CheckedIndex(attribute_texts_.size() + text.size());
  attributes_.push_back({qualified_name, offset - static_cast<std::uint32_t>(text.size())});
  attribute_texts_.append(text);
  attribute_texts_.push_back('\0');
  ++nodes_.back().attribute_count;
}

// A second call for the same parent points it at a new block; the old entries stay in children_
// unused.
void DescriptorDocument::SetChildren(NodeRef parent, std::span<const NodeRef> children) {
  QUIB_ASSERT(parent < nodes_.size());
  Node& node = nodes_[parent];
  node.first_child = CheckedIndex(children_.size() + children.size()) -
                     static_cast<std::uint32_t>(children.size());
  node.child_count = static_cast<std::uint32_t>(children.size());
  children_.insert(children_.end(), children.begin(), children.end());
}

NodeRef DescriptorDocument::AppendElement(NodeRef parent, std::string_view qualified_name,
                                          std::string_view namespace_uri) {
  At(parent);  // checks the reference before anything changes
  const NodeRef child = AddNode(NodeKind::kElement, Intern(qualified_name), Intern(namespace_uri));
  // Taken only after AddNode, whose push_back may move the nodes and leave an earlier reference
  // dangling.
  Node& node = nodes_[parent];
  if (node.appended_children == kNoAppendedChildren) {
    appended_children_.emplace_back();
    // The size after insertion is the list's position plus one, so the first list is stored as 1
    // and readers subtract one.
    node.appended_children = CheckedIndex(appended_children_.size());
  }
  appended_children_[node.appended_children - 1].push_back(child);
  return child;
}

DescriptorDocument::NameId DescriptorDocument::Intern(std::string_view name) {
  if (const auto found = name_ids_.find(name); found != name_ids_.end()) return found->second;
  const NameId id = CheckedIndex(names_.size());
  const std::string& stored = names_.emplace_back(name);
  // Keyed from the stored copy, not from the argument, whose characters belong to the caller.
  name_ids_.emplace(stored, id);
  return id;
}

}  // namespace quib
