/*
 * Builds a document tree from a descriptor source or from bytes in memory, then answers lookups on
 * that tree by child name and attribute name. Both entry points go through BuildTree, where the
 * parser's events drive a builder that fills the document. Lookups work on NodeRef numbers and
 * need the same document passed along with them; GetOrAddChild is the one that may change it.
 */
#include "reference/descriptor_reader.h"

#include <string>

#include "formats/descriptor/descriptor_parser.h"
#include "formats/descriptor/descriptor_source.h"
#include "formats/descriptor/parse_error_message.h"
#include "formats/descriptor/reading_rules.h"
#include "formats/numbers/text_to_integer.h"
#include "reference/descriptor_tree_builder.h"

namespace quib {

namespace {

DescriptorDocument BuildTree(DescriptorSource& source) {
  DescriptorDocument document;
  const auto size = source.KnownSize();
  // The size is a hint for memory: when it is unknown or above kMaxDescriptorSize, nothing is set
  // aside and the arrays grow as nodes arrive.
  if (size && *size <= kMaxDescriptorSize) document.Reserve(static_cast<std::size_t>(*size));
  DescriptorTreeBuilder builder(document);
  ParseDescriptorEvents(source, builder);
  return document;
}

// Text, CDATA and comments carry fixed names such as "#text", which a search must not match. A
// processing instruction takes part under its target.
bool IsNamed(NodeKind kind) {
  return kind == NodeKind::kElement || kind == NodeKind::kProcessingInstruction;
}

}  // namespace

DescriptorDocument LoadDescriptor(DescriptorSource& source) {
  source.Rewind();
  return BuildTree(source);
}

DescriptorDocument ParseDescriptor(std::string_view bytes) {
  MemoryDescriptorSource source(bytes);
  return BuildTree(source);
}

std::optional<NodeRef> FindChild(const DescriptorDocument& document, NodeRef parent,
                                 std::string_view name) {
  const std::string_view parent_namespace = document.NamespaceUri(parent);
  const std::size_t count = document.ChildCount(parent);
  for (std::size_t i = 0; i < count; ++i) {
    const NodeRef child = document.ChildAt(parent, i);
    if (!IsNamed(document.Kind(child))) continue;
    if (MatchesChildName(document.QualifiedName(child), document.NamespaceUri(child),
                         parent_namespace, name)) {
      return child;
    }
  }
  return std::nullopt;
}

NodeRef GetOrAddChild(DescriptorDocument& document, NodeRef parent, std::string_view name) {
  if (const auto found = FindChild(document, parent, name)) return *found;
  // The new element joins its parent's namespace under the parent's prefix, so that a later
  // lookup of the same name finds it.
  const std::string_view prefix = document.Prefix(parent);
  // Under a parent f:font, "chars" becomes "f:chars", while "g:chars" is kept as given because it
  // has its own colon.
  std::string qualified_name;
  if (!prefix.empty() && name.find(':') == std::string_view::npos) {
    qualified_name.append(prefix).append(":");
  }
  qualified_name.append(name);
  return document.AppendElement(parent, qualified_name, document.NamespaceUri(parent));
}

std::size_t ChildCount(const DescriptorDocument& document, NodeRef node) {
  return document.ChildCount(node);
}

NodeRef ChildAt(const DescriptorDocument& document, NodeRef node, std::size_t index) {
  return document.ChildAt(node, index);
}

std::optional<std::string_view> AttributeText(const DescriptorDocument& document, NodeRef node,
                                              std::string_view name) {
  // A non-element yields nothing, which AttributeAsInteger passes on to TextToInteger as distinct
  // from an empty text.
  if (document.Kind(node) != NodeKind::kElement) return std::nullopt;
  return document.Attribute(node, name);
}

std::int32_t AttributeAsInteger(const DescriptorDocument& document, NodeRef node,
                                std::string_view name) {
  return TextToInteger(AttributeText(document, node, name));
}

}  // namespace quib
