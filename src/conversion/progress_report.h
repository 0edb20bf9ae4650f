#pragma once

#include <cstdint>
#include <functional>

namespace quib {

// Told, now and then, how far a long conversion of one file has come: done of total steps. The
// front end decides whether and how to show it.
using ProgressReport = std::function<void(std::uint64_t done, std::uint64_t total)>;

}  // namespace quib
