/*
 * Finds a program by its path relative to the running executable and replaces this process with
 * it; HandOverTo returns only when that fails.
 */
#include "platform/program_handover.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quib::platform {

std::filesystem::path ProgramBesideThisOne(const std::filesystem::path& relative) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  // If the link cannot be read, the result is relative itself, normalized.
  return ((error ? std::filesystem::path{} : self.parent_path()) / relative).lexically_normal();
}

std::string HandOverTo(const std::filesystem::path& program, char** argv) {
  ::execv(program.c_str(), argv);
  return std::strerror(errno);
}

}  // namespace quib::platform
