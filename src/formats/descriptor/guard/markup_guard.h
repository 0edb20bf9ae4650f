#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/descriptor/guard/markup_scanner.h"

namespace quib {

// Defaults libxml2 adds to every start tag of an element, however short the tag: each costs a
// comparison with every attribute of each such tag.
inline constexpr int kMaxAttributeDefaultsPerElement = 16;
// libxml2 looks up the namespace of every element and prefixed attribute among all the
// declarations in scope, one by one.
inline constexpr int kMaxNamespacesInScope = 256;

struct MarkupRefusal {
  std::string reason;
  int line = 0;  // 0: the line the parser has reached
};

// Keeps one parse of a descriptor linear in the document's size. libxml2 2.9 compares each
// attribute of a start tag with every earlier one (and each default with all of them), and each
// namespace lookup walks every declaration in scope; this bounds all three before the parser
// does that work:
// - the document's text is scanned before the parser receives it, and entities' replacement text
//   when they are declared (a tag cannot span an entity's boundary), for tags with too many
//   attributes; only encodings whose markup can be found without decoding are accepted;
// - attribute-list declarations are counted as the parser reports them (also those that parameter
//   entities make), and their written defaults also in the raw text, which counts those the parser
//   no longer reports after an error;
// - the namespace declarations in scope are counted as elements start and end.
class MarkupGuard {
 public:
  // Before the parser receives the next piece of the document, which it decodes with the named
  // decoder ("" for UTF-8).
  std::optional<MarkupRefusal> BeforeInput(std::string_view encoding, std::string_view piece);
  // Where the document's first piece should end so that the parser learns the encoding its XML
  // declaration names before anything after it is scanned: just past the declaration, or 0 when
  // there is none. Valid once the first bytes went through BeforeInput.
  std::size_t FirstPieceEnd(std::string_view document) const;

  std::optional<MarkupRefusal> EntityDeclared(std::string_view name, std::string_view text);
  std::optional<MarkupRefusal> AttributeDeclared(std::string_view element,
                                                 std::string_view attribute, bool with_default);
  std::optional<MarkupRefusal> ElementStarted(int namespace_declarations);
  void ElementEnded();

 private:
  CodeUnits units_ = CodeUnits::kBytes;
  MarkupScanner document_;
  std::set<std::pair<std::string, std::string>> declared_attributes_;
  std::map<std::string, int> defaults_per_element_;
  std::vector<int> namespaces_per_element_;
  int namespaces_in_scope_ = 0;
};

}  // namespace quib
