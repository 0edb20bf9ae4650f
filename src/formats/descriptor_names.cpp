/*
 * Decides whether a child node has the name looked for, in full or after its prefix, and shares
 * its parent's namespace.
 */
#include "formats/descriptor_names.h"

namespace quib {

namespace {

// Changes A to Z alone; bytes of non-ASCII characters pass through and must match exactly.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Namespace URIs are compared without regard to ASCII letter case, independently of the locale.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Equal lengths also keep b[i] within bounds below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::string_view LocalPart(std::string_view qualified_name) {
  const std::size_t colon = qualified_name.find(':');
  return colon == std::string_view::npos ? qualified_name : qualified_name.substr(colon + 1);
}

}  // namespace

bool MatchesChildName(std::string_view qualified_name, std::string_view namespace_uri,
                      std::string_view parent_namespace_uri, std::string_view name) {
  if (qualified_name != name && LocalPart(qualified_name) != name) return false;
  // A parent without a namespace accepts a child from whichever namespace, once the name fits.
  return parent_namespace_uri.empty() ||
         EqualIgnoringAsciiCase(namespace_uri, parent_namespace_uri);
}

}  // namespace quib
