#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "formats/descriptor/descriptor_source.h"
#include "reference/descriptor_document.h"

// Reading the font descriptor NAME.xml, the way packing reads it: the file becomes a tree of
// nodes, elements are found by name, and attribute texts become signed 32-bit integers. The rules
// are lenient about structure (a missing list reads as empty, unknown elements and attributes are
// ignored) and strict about values (every entry must carry every attribute, and each must convert).
namespace quib {

// Parses the whole descriptor, from its first byte wherever the source stands (a source that
// cannot be rewound is read from where it stands). The descriptor is outside input: nothing
// outside it is ever read, and its size, nesting and entity expansion are bounded. Throws
// EDOMParseError (reason, CR LF, "Line: N", CR LF, the start of the offending line).
DescriptorDocument LoadDescriptor(DescriptorSource& source);
// The same, on bytes already in memory.
DescriptorDocument ParseDescriptor(std::string_view bytes);

// The first child of parent whose qualified or local name is name (letter case counts; when the
// parent has a namespace, the child must share it), or nothing.
std::optional<NodeRef> FindChild(const DescriptorDocument& document, NodeRef parent,
                                 std::string_view name);
// FindChild, or else a new empty element of that name appended to parent's children.
NodeRef GetOrAddChild(DescriptorDocument& document, NodeRef parent, std::string_view name);

// Every child node that counts as an entry: elements, text with visible characters, CDATA,
// comments and processing instructions; never whitespace-only text.
std::size_t ChildCount(const DescriptorDocument& document, NodeRef node);
NodeRef ChildAt(const DescriptorDocument& document, NodeRef node, std::size_t index);

// The text of the attribute with exactly this qualified name, or nothing when the node has none
// (any node that is not an element has none). Present but empty is the empty text.
std::optional<std::string_view> AttributeText(const DescriptorDocument& document, NodeRef node,
                                              std::string_view name);
// TextToInteger(AttributeText(...)).
std::int32_t AttributeAsInteger(const DescriptorDocument& document, NodeRef node,
                                std::string_view name);

}  // namespace quib
