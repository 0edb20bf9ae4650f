#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/descriptor/descriptor_parser.h"
#include "formats/descriptor/reading_rules.h"
#include "reference/descriptor_document.h"

namespace quib {

// Turns the parser's events, in document order, into a DescriptorDocument. Character data
// becomes nodes as CharacterDataRuns says.
class DescriptorTreeBuilder : public DescriptorEventHandler {
 public:
  explicit DescriptorTreeBuilder(DescriptorDocument& document);

  void StartElement(const StartTag& tag) override;
  void EndElement() override;
  void Characters(std::string_view text) override;
  void CData(std::string_view text) override;
  void Comment(std::string_view text) override;
  void ProcessingInstruction(std::string_view target, std::string_view data) override;
  // Completes the document node's child list.
  void EndDocument() override;

 private:
  using NameId = DescriptorDocument::NameId;

  // prefix:local, or local alone when prefix is null. libxml2 hands names over as pointers into
  // its dictionary, the same pointer for the same text throughout a parse (entity contexts share
  // the dictionary), so ids are cached by pointer: no hashing of every element's name.
  NameId Qualified(StartTag::Text prefix, StartTag::Text local);

  void EndCharacterData();
  void AddChild(NodeKind kind, NameId name);

  struct CachedName {
    StartTag::Text prefix = nullptr;
    StartTag::Text local = nullptr;
    NameId id = 0;
  };

  DescriptorDocument& document_;
  const NameId text_name_;
  const NameId cdata_name_;
  const NameId comment_name_;
  std::array<CachedName, 256> names_{};

  // The children of every open node, outermost first; each open node's list starts at its mark.
  std::vector<NodeRef> open_children_;
  std::vector<NodeRef> open_nodes_;
  std::vector<std::size_t> open_marks_;

  CharacterDataRuns runs_;
};

}  // namespace quib
