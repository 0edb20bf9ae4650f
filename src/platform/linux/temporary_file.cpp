/*
 * Makes an output's file without a name where the system can, and otherwise under a random hidden
 * name. Open comes first; LinkAs and GiveHiddenName name an unnamed file through its open
 * descriptor, so they must run before Close. While name_ is set, the destructor removes that name,
 * and Release ends this once the name has passed to another file or owner.
 */
#include "platform/linux/temporary_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/linux/system_call.h"

namespace quib::platform {

namespace {

constexpr int kAttempts = 100;

}  // namespace

std::string RandomSuffix() {
  static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[8] = {};
  // Without eight random bytes, the process id and a stack address stand in; a name already taken
  // is still refused when the file is made.
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    const auto fallback =
        static_cast<std::uint64_t>(::getpid()) ^ reinterpret_cast<std::uintptr_t>(&random);
    std::memcpy(random, &fallback, sizeof random);
  }
  std::string suffix;
  // The - 1 leaves out the closing null: of 36 characters, byte 37 picks index 1, 'b'.
  for (unsigned char byte : random) suffix += kDigits[byte % (sizeof kDigits - 1)];
  return suffix;
}

namespace {

std::string DescriptorLink(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The errors by which a file system (or an old kernel) says it cannot make unnamed files.
bool MeansUnsupported(int error) {
  // EISDIR comes from a kernel that does not know O_TMPFILE and sees only a folder opened for
  // writing.
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

}  // namespace

// The longest hidden name is 1 + 200 + 1 + 8 + 4 = 214 bytes. The folder descriptor is borrowed
// and not closed here.
TemporaryFile::TemporaryFile(int folder, const std::string& target_name)
    // Keep a hidden name within NAME_MAX whatever the target's name.
    : folder_(folder), base_(target_name.substr(0, 200)) {}

std::error_code TemporaryFile::Open() {
  if (Faulted(FileCall::kCreateOutput)) return LastError();
  fd_ = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ >= 0 && !CanBeNamedLater()) {
    ::close(fd_);
    fd_ = -1;
    // Set after close(), which may change errno, so that the next test picks the named fallback.
    errno = EOPNOTSUPP;
  }
  if (fd_ < 0 && MeansUnsupported(errno)) fd_ = OpenNamed();
  if (fd_ < 0) return {errno, std::system_category()};
  return {};
}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) ::close(fd_);
  if (HasName()) ::unlinkat(folder_, name_.c_str(), 0);
}

// An unnamed file is named through its /proc link; a system without /proc cannot do that.
bool TemporaryFile::CanBeNamedLater() const {
  struct stat through_link {};
  struct stat direct {};
  return ::stat(DescriptorLink(fd_).c_str(), &through_link) == 0 && ::fstat(fd_, &direct) == 0 &&
         through_link.st_dev == direct.st_dev && through_link.st_ino == direct.st_ino;
}

// The named fallback; the name is registered for the interrupt clean-up before the file exists.
int TemporaryFile::OpenNamed() {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    name_ = "." + base_ + "." + RandomSuffix() + ".tmp";
    cleanup_.emplace(folder_, name_);
    const int fd = ::openat(folder_, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    const int error = errno;
    cleanup_.reset();
    name_.clear();
    // The clean-up calls may have changed errno, which Open reports.
    errno = error;
    if (error != EEXIST) return -1;
  }
  return -1;
}

bool TemporaryFile::LinkAs(const std::string& name, std::error_code& error) {
  if (HasName()) return false;
  const std::string link = DescriptorLink(fd_);
  if (!Faulted(FileCall::kLink) &&
      ::linkat(AT_FDCWD, link.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    // name_ stays empty, so the destructor leaves this link alone unless GiveHiddenName records
    // it.
    return true;
  }
  // A taken name leaves error untouched, which lets GiveHiddenName try another suffix.
  if (errno != EEXIST) error.assign(errno, std::system_category());
  return false;
}

std::error_code TemporaryFile::GiveHiddenName() {
  for (int attempt = 0; !HasName(); ++attempt) {
    if (attempt == kAttempts) return std::make_error_code(std::errc::file_exists);
    const std::string name = "." + base_ + "." + RandomSuffix() + ".tmp";
    // Registered before the link exists, so a signal between the two steps leaves nothing behind.
    cleanup_.emplace(folder_, name);
    std::error_code error;
    if (LinkAs(name, error)) {
      name_ = name;
      break;
    }
    cleanup_.reset();
    if (error) return error;
  }
  return {};
}

std::error_code TemporaryFile::Close() {
  const int result = ::close(fd_);
  // Linux frees the descriptor even when close() fails; closing it again could hit an unrelated
  // file.
  fd_ = -1;
  if (Faulted(FileCall::kCloseOutput) || result != 0) return LastError();
  return {};
}

void TemporaryFile::Release() {
  name_.clear();
  cleanup_.reset();
}

}  // namespace quib::platform
