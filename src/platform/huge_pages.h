#pragma once

#include <cstddef>

namespace quib::platform {

// Asks the system to back a large buffer that is not touched yet with huge pages. Filling tens of
// megabytes page by page costs thousands of page faults, which dominate the time to load a large
// descriptor; with 2 MiB pages they are a handful. Only whole huge pages inside the buffer are
// affected; where the system does not offer them this changes nothing.
void AdviseHugePages(const void* data, std::size_t bytes);

}  // namespace quib::platform
