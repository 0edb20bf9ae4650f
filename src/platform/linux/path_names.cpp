/*
 * Treats two paths as one name when AbsoluteNormalPath gives equal results for both.
 */
#include "platform/path_names.h"

namespace quib::platform {

bool SameNameSpelled(const std::filesystem::path& a, const std::filesystem::path& b) {
  return AbsoluteNormalPath(a) == AbsoluteNormalPath(b);
}

}  // namespace quib::platform
