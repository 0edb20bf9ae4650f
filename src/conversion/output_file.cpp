#include "conversion/output_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "conversion/errors.h"
#include "conversion/input_file.h"

namespace quib {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::size_t kCopyBlockSize = 1024 * 1024;
constexpr int kMaxLinkDepth = 40;

// Follows symbolic links at the end of the path, so that the file they point to is replaced and
// the links survive. Returns 0 on success, else an errno value.
int ResolveLinks(std::filesystem::path& path) {
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
    std::error_code error;
    const std::filesystem::path link = std::filesystem::read_symlink(path, error);
    if (error) return error.value();
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  return ELOOP;
}

std::string RandomSuffix() {
  static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[8] = {};
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    const auto fallback = static_cast<std::uint64_t>(::getpid()) ^ reinterpret_cast<std::uintptr_t>(&random);
    std::memcpy(random, &fallback, sizeof random);
  }
  std::string suffix;
  for (unsigned char byte : random) suffix += kDigits[byte % (sizeof kDigits - 1)];
  return suffix;
}

bool IsSameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

OutputFile::OutputFile(const std::filesystem::path& target,
                       std::initializer_list<const InputFile*> inputs)
    : target_(target), final_path_(target), buffer_(new unsigned char[kBufferSize]) {
  const auto fail = [&](int error_number) {
    throw EFCreateError(CannotCreateMessage(target_.string(), error_number));
  };
  if (const int error = ResolveLinks(final_path_)) fail(error);

  struct stat existing {};
  const bool exists = ::stat(final_path_.c_str(), &existing) == 0;
  replaces_existing_ = exists;
  if (exists) {
    if (S_ISDIR(existing.st_mode)) fail(EISDIR);
    // An input that is also the output would be destroyed by its own conversion; the original
    // platform refuses to create a file that is open, and so do we.
    for (const InputFile* input : inputs) {
      struct stat input_info {};
      if (::fstat(input->Descriptor(), &input_info) == 0 && IsSameFile(existing, input_info)) {
        fail(EBUSY);
      }
    }
    // A read-only file is the user's protection against exactly this; respect it.
    if (::access(final_path_.c_str(), W_OK) != 0) fail(errno);
  }

  const std::filesystem::path folder = final_path_.parent_path();
  // Keep the temporary name within NAME_MAX whatever the target's name.
  const std::string name = final_path_.filename().string().substr(0, 200);
  for (int attempt = 0; fd_ < 0; ++attempt) {
    temp_path_ = folder / ("." + name + "." + RandomSuffix() + ".tmp");
    fd_ = ::open(temp_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && (errno != EEXIST || attempt > 100)) fail(errno);
  }
  if (exists) {
    // Both may fail for an unprivileged user on a file of someone else; the mode still applies.
    if (::fchown(fd_, existing.st_uid, existing.st_gid) != 0) { /* keep our own owner */ }
    ::fchmod(fd_, existing.st_mode & 07777);
  }
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(temp_path_.c_str());
}

void OutputFile::Write(const void* data, std::size_t count) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (buffered_ + count > kBufferSize) {
    Flush();
    if (count >= kBufferSize) {
      WriteDirect(bytes, count);
      return;
    }
  }
  std::memcpy(buffer_.get() + buffered_, bytes, count);
  buffered_ += count;
}

void OutputFile::WriteAt(std::uint64_t offset, const void* data, std::size_t count) {
  Flush();
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (count > 0) {
    const ssize_t done = ::pwrite(fd_, bytes, count, static_cast<off_t>(offset));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) throw EWriteError(kStreamWriteError);
    bytes += done;
    count -= static_cast<std::size_t>(done);
    offset += static_cast<std::uint64_t>(done);
  }
}

void OutputFile::Flush() {
  const std::size_t count = buffered_;
  buffered_ = 0;
  WriteDirect(buffer_.get(), count);
}

void OutputFile::WriteDirect(const unsigned char* data, std::size_t count) {
  while (count > 0) {
    const ssize_t done = ::write(fd_, data, count);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) throw EWriteError(kStreamWriteError);
    data += done;
    count -= static_cast<std::size_t>(done);
    written_ += static_cast<std::uint64_t>(done);
  }
}

void OutputFile::CopyFrom(InputFile& source, std::uint64_t count) {
  std::uint64_t remaining = count;
  // What the source has read ahead comes first.
  const auto buffered = source.TakeBuffered(static_cast<std::size_t>(
      std::min<std::uint64_t>(remaining, std::numeric_limits<std::size_t>::max())));
  Write(buffered.data(), buffered.size());
  remaining -= buffered.size();
  Flush();
  if (remaining > 0 && !CopyInKernel(source, remaining)) CopyThroughBuffer(source, remaining);
}

// copy_file_range moves the bytes without bringing them into this process (and may share blocks
// on file systems that can). Returns false when the kernel cannot copy between these two files,
// leaving the rest to the buffered copy.
bool OutputFile::CopyInKernel(InputFile& source, std::uint64_t& remaining) {
  while (remaining > 0) {
    auto offset = static_cast<loff_t>(source.UnbufferedOffset());
    const std::size_t chunk =
        static_cast<std::size_t>(std::min<std::uint64_t>(remaining, 1ull << 30));
    const ssize_t done = ::copy_file_range(source.Descriptor(), &offset, fd_, nullptr, chunk, 0);
    if (done < 0) {
      if (errno == EINTR) continue;
      if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT) throw EWriteError(kStreamWriteError);
      return false;
    }
    if (done == 0) throw EReadError(kStreamReadError);
    source.SkipUnbuffered(static_cast<std::uint64_t>(done));
    written_ += static_cast<std::uint64_t>(done);
    remaining -= static_cast<std::uint64_t>(done);
  }
  return true;
}

void OutputFile::CopyThroughBuffer(InputFile& source, std::uint64_t& remaining) {
  const std::size_t block = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kCopyBlockSize));
  std::unique_ptr<unsigned char[]> data(new unsigned char[block]);
  while (remaining > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, block));
    const std::size_t got = source.Read(data.get(), want);
    if (got < want) throw EReadError(kStreamReadError);
    WriteDirect(data.get(), got);
    remaining -= got;
  }
}

void OutputFile::Commit() {
  Flush();
  if (replaces_existing_ && ::fdatasync(fd_) != 0) throw EWriteError(kStreamWriteError);
  if (::close(fd_) != 0) {
    fd_ = -1;
    throw EWriteError(kStreamWriteError);
  }
  fd_ = -1;
  if (::rename(temp_path_.c_str(), final_path_.c_str()) != 0) {
    throw EFCreateError(CannotCreateMessage(target_.string(), errno));
  }
  committed_ = true;
}

}  // namespace quib
