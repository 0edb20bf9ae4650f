/*
 * Checks markup against fixed bounds while a parse runs, returning a refusal with its reason, or
 * nothing when the parse may go on. Raw text and entity texts go through a scanner, while
 * attribute defaults and namespace declarations are counted here from the parser's reports. The
 * counts last as long as the guard, so one guard serves one parse.
 */
#include "formats/descriptor/guard/markup_guard.h"

namespace quib {

namespace {

// What exceeded which bound; where names the text when it is not the document's own.
MarkupRefusal Refusal(const MarkupScanner::Excess& excess, const std::string& where) {
  if (excess.bound == MarkupScanner::Bound::kAttributesPerTag) {
    return {
        where + "A start tag has more than " + std::to_string(kMaxAttributesPerTag) + " attributes",
        excess.line};
  }
  return {where + "The attribute-list declarations give more than " +
              std::to_string(kMaxWrittenAttributeDefaults) + " default values",
          excess.line};
}

}  // namespace

std::optional<MarkupRefusal> MarkupGuard::BeforeInput(std::string_view encoding,
                                                      std::string_view piece) {
  const std::optional<CodeUnits> units = CodeUnitsOf(encoding);
  if (!units) {
    return MarkupRefusal{"The encoding \"" + std::string(encoding) +
                         "\" is not supported: use UTF-8, UTF-16, ISO-8859-n or Windows-125n"};
  }
  // Set anew for each piece, since the decoder can change once the XML declaration has been read;
  // FirstPieceEnd relies on the value kept here.
  units_ = *units;
  document_.UseUnits(units_);
  if (const auto excess = document_.Scan(piece)) return Refusal(*excess, "");
  return std::nullopt;
}

std::size_t MarkupGuard::FirstPieceEnd(std::string_view document) const {
  return DeclarationEnd(document, units_);
}

std::optional<MarkupRefusal> MarkupGuard::EntityDeclared(std::string_view name,
                                                         std::string_view text) {
  // libxml2 hands the replacement text over in UTF-8, character references already replaced.
  MarkupScanner scanner;
  // A fresh scanner per entity keeps this text out of the state that document_ carries from piece
  // to piece.
  if (const auto excess = scanner.Scan(text)) {
    // The line is the declaration's, where the parser stands.
    return MarkupRefusal{Refusal(*excess, "In entity \"" + std::string(name) + "\": ").reason};
  }
  return std::nullopt;
}

// The pair is recorded before with_default is looked at, so a first declaration without a default
// still makes a later one with a default count for nothing. Swapping the two tests would lose
// that.
std::optional<MarkupRefusal> MarkupGuard::AttributeDeclared(std::string_view element,
                                                            std::string_view attribute,
                                                            bool with_default) {
  // As in libxml2, only the first declaration of an attribute counts.
  if (!declared_attributes_.emplace(element, attribute).second || !with_default) {
    return std::nullopt;
  }
  // Counted per element name: the 16th default passes and the 17th is refused.
  if (++defaults_per_element_[std::string(element)] > kMaxAttributeDefaultsPerElement) {
    return MarkupRefusal{"The element \"" + std::string(element) + "\" has more than " +
                         std::to_string(kMaxAttributeDefaultsPerElement) +
                         " attributes with default values"};
  }
  return std::nullopt;
}

// Pushes an entry even for a tag that declares nothing, so that each ElementEnded takes back its
// own element's count. With 250 in scope, a tag declaring 6 passes and one declaring 7 is refused.
std::optional<MarkupRefusal> MarkupGuard::ElementStarted(int namespace_declarations) {
  namespaces_per_element_.push_back(namespace_declarations);
  namespaces_in_scope_ += namespace_declarations;
  if (namespaces_in_scope_ > kMaxNamespacesInScope) {
    return MarkupRefusal{"More than " + std::to_string(kMaxNamespacesInScope) +
                         " namespace declarations are in scope"};
  }
  return std::nullopt;
}

void MarkupGuard::ElementEnded() {
  // An end without a matching start leaves the total alone.
  if (namespaces_per_element_.empty()) return;
  namespaces_in_scope_ -= namespaces_per_element_.back();
  namespaces_per_element_.pop_back();
}

}  // namespace quib
