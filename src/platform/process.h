#pragma once

#include <filesystem>
#include <system_error>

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

// Linux only, for a command that is a program of its own installed with this one.

// The program at relative, from the folder this program was started from. When that folder is
// unknown (no /proc), error is set and nothing is returned: the same path taken from the current
// folder could name another program than ours.
std::filesystem::path ProgramBesideThisOne(const std::filesystem::path& relative,
                                           std::error_code& error);

// Runs the program in this process's place with the same arguments (argv as main received it):
// the same process, standard streams and exit status. Returns only when the program cannot be
// started, with the system's reason.
std::error_code HandOverTo(const std::filesystem::path& program, char** argv);

}  // namespace quib::platform
