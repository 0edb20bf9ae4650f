#pragma once

namespace quib {

// A file-size limit (RLIMIT_FSIZE, "ulimit -f") sends SIGXFSZ to a process whose write passes
// it, and by default that ends the process on the spot, without a message. Ignored, the write
// fails with EFBIG instead, which an output reports as "Stream write error" and cleans up after
// like a full disk. Each front end calls this once at start.
void TreatFileSizeLimitAsWriteError();

}  // namespace quib
