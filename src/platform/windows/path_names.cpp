#include "platform/path_names.h"

#include <windows.h>

#include <string>

namespace quib::platform {

bool SameNameSpelled(const std::filesystem::path& a, const std::filesystem::path& b) {
  const std::wstring first = AbsoluteNormalPath(a).native();
  const std::wstring second = AbsoluteNormalPath(b).native();
  // As NTFS compares names: code unit by code unit, each upper-cased.
  return ::CompareStringOrdinal(first.c_str(), static_cast<int>(first.size()), second.c_str(),
                                static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace quib::platform
