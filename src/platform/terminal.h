#pragma once

namespace quib::platform {

// Whether the standard error stream is a terminal a person watches, rather than a file or a pipe.
bool StandardErrorIsTerminal();

}  // namespace quib::platform
