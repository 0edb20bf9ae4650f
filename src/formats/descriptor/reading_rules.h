#pragma once

#include <string_view>

namespace quib {

// Whether a named child node (an element or a processing instruction) matches the name looked
// for: its qualified name or its local name (after the first colon) equals it, letter case
// counting; and when the parent is in a namespace, the child is in the same one, compared without
// regard to ASCII letter case.
bool MatchesChildName(std::string_view qualified_name, std::string_view namespace_uri,
                      std::string_view parent_namespace_uri, std::string_view name);

}  // namespace quib
