#pragma once

#include <string_view>

#include "formats/text/ascii.h"

// The rules by which every reader of the descriptor (the packer's and the tests' whole tree) finds
// its nodes, written once so that the readers cannot disagree on what matches and what counts.
namespace quib {

// Whether a named child node (an element or a processing instruction) matches the name looked
// for: its qualified name or its local name (after the first colon) equals it, letter case
// counting; and when the parent is in a namespace, the child is in the same one, compared without
// regard to ASCII letter case.
inline bool MatchesChildName(std::string_view qualified_name, std::string_view namespace_uri,
                             std::string_view parent_namespace_uri, std::string_view name) {
  const std::size_t colon = qualified_name.find(':');
  const std::string_view local_name =
      colon == std::string_view::npos ? qualified_name : qualified_name.substr(colon + 1);
  if (qualified_name != name && local_name != name) return false;
  return parent_namespace_uri.empty() ||
         EqualIgnoringAsciiCase(namespace_uri, parent_namespace_uri);
}

// How character data becomes nodes, the same for every reader of the descriptor so that they
// count the same entries. A run of character data ends at the next markup, so the pieces the
// parser delivers it in make one node, and it becomes a text node only when it has a character
// other than XML white space: indentation between elements is no node. Consecutive CDATA pieces
// make one node too, since a parser fed in blocks may split one section.
class CharacterDataRuns {
 public:
  void Characters(std::string_view text) {
    in_cdata_ = false;
    if (!in_text_) {
      in_text_ = true;
      visible_ = false;
    }
    for (std::size_t i = 0; i < text.size() && !visible_; ++i) {
      visible_ = !IsXmlWhiteSpace(text[i]);
    }
  }

  // Markup (a tag, a comment, a processing instruction) or the end of the document ends the
  // run; true when the run was a text node.
  bool End() {
    const bool text_node = in_text_ && visible_;
    in_text_ = false;
    in_cdata_ = false;
    return text_node;
  }

  // The nodes a piece of CDATA forms, in this order.
  struct CDataNodes {
    bool text = false;   // the run before it, ended
    bool cdata = false;  // a new CDATA node, unless the piece continues one
  };
  CDataNodes CData() {
    if (in_cdata_) return {};
    const CDataNodes nodes{End(), true};
    in_cdata_ = true;
    return nodes;
  }

 private:
  bool in_text_ = false;
  bool visible_ = false;
  bool in_cdata_ = false;
};

}  // namespace quib
