#pragma once

namespace quib::platform {

// What a program that converts fonts sets up once, at start, for the whole process:
// - A file-size limit (RLIMIT_FSIZE, "ulimit -f") sends SIGXFSZ to a process whose write passes
//   it, which by default ends the process on the spot, without a message. Ignored, the write
//   fails with EFBIG instead, which an output reports as "Stream write error" and cleans up
//   after, like a full disk.
// - A batch converts file after file, each allocating and freeing the same few buffers. By
//   default the C library hands freed memory back to the system at once, so every file faults
//   it in afresh (a third of the time of a batch of small fonts); freed memory now stays with the
//   process for the next file.
void PrepareProcessForConversions();

}  // namespace quib::platform
