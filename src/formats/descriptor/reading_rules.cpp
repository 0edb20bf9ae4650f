/*
 * Matches a child node by name first, then by namespace, which is looked at only when the parent
 * has one.
 */
#include "formats/descriptor/reading_rules.h"

#include "formats/text/ascii.h"

namespace quib {

namespace {

// Cuts at the first colon only: "a:b:c" gives "b:c", and a name without a colon is returned whole.
std::string_view LocalPart(std::string_view qualified_name) {
  const std::size_t colon = qualified_name.find(':');
  return colon == std::string_view::npos ? qualified_name : qualified_name.substr(colon + 1);
}

}  // namespace

bool MatchesChildName(std::string_view qualified_name, std::string_view namespace_uri,
                      std::string_view parent_namespace_uri, std::string_view name) {
  if (qualified_name != name && LocalPart(qualified_name) != name) return false;
  return parent_namespace_uri.empty() ||
         EqualIgnoringAsciiCase(namespace_uri, parent_namespace_uri);
}

}  // namespace quib
