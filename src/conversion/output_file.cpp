#include "conversion/output_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "conversion/input_file.h"
#include "conversion/temporary_file.h"
#include "errors/errors.h"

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

}  // namespace

OutputFile::OutputFile(const std::filesystem::path& target,
                       std::initializer_list<const InputFile*> inputs)
    : target_(target), buffer_(new unsigned char[kBufferSize]) {
  std::filesystem::path final_path = target;
  if (const int error = ResolveLinks(final_path)) FailToCreate(error);
  final_name_ = final_path.filename().string();
  const std::filesystem::path folder = final_path.parent_path();
  folder_ = ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) FailToCreate(errno);
  for (const InputFile* input : inputs) {
    struct stat info {};
    if (::fstat(input->Descriptor(), &info) == 0) inputs_.emplace_back(info.st_dev, info.st_ino);
  }
  try {
    CheckTarget();
    struct stat existing {};
    replaces_existing_ = ::fstatat(folder_, final_name_.c_str(), &existing, 0) == 0;
    temp_ = std::make_unique<TemporaryFile>(folder_, final_name_, target_.string());
    if (replaces_existing_) {
      // Both may fail for an unprivileged user on a file of someone else; the mode still applies.
      if (::fchown(temp_->Descriptor(), existing.st_uid, existing.st_gid) != 0) {
        // keep our own owner
      }
      ::fchmod(temp_->Descriptor(), existing.st_mode & 07777);
    }
  } catch (...) {
    ::close(folder_);
    throw;
  }
}

OutputFile::~OutputFile() {
  temp_.reset();  // before the folder it lives in is closed
  if (folder_ >= 0) ::close(folder_);
}

void OutputFile::FailToCreate(int error_number) const {
  throw EFCreateError(CannotCreateMessage(target_.string(), error_number));
}

void OutputFile::CheckTarget() {
  struct stat existing {};
  if (::fstatat(folder_, final_name_.c_str(), &existing, 0) != 0) {
    if (errno == ENOENT) return;  // a new file
    FailToCreate(errno);
  }
  if (S_ISDIR(existing.st_mode)) FailToCreate(EISDIR);
  // A regular file would take the place of the pipe or the device (/dev/null, for one).
  if (!S_ISREG(existing.st_mode)) {
    throw EFCreateError(CannotCreateMessage(target_.string(), kNotARegularFile));
  }
  // An input that is also the output would be destroyed by its own conversion, which is still
  // reading it: refused as a file in use.
  for (const auto& [device, inode] : inputs_) {
    if (existing.st_dev == device && existing.st_ino == inode) FailToCreate(EBUSY);
  }
  // A read-only file is the user's protection against exactly this; respect it.
  if (::faccessat(folder_, final_name_.c_str(), W_OK, 0) != 0) FailToCreate(errno);
}

void OutputFile::CheckDistinctFrom(const OutputFile& earlier) const {
  struct stat mine {};
  struct stat theirs {};
  if (::fstat(folder_, &mine) != 0 || ::fstat(earlier.folder_, &theirs) != 0) return;
  const bool same_folder = mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
  if (same_folder && final_name_ == earlier.final_name_) FailToCreate(EBUSY);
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
    const ssize_t done = ::pwrite(temp_->Descriptor(), bytes, count, static_cast<off_t>(offset));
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
    const ssize_t done = ::write(temp_->Descriptor(), data, count);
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
    const ssize_t done =
        ::copy_file_range(source.Descriptor(), &offset, temp_->Descriptor(), nullptr, chunk, 0);
    if (done < 0) {
      if (errno == EINTR) continue;
      if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)
        throw EWriteError(kStreamWriteError);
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
  const std::size_t block =
      static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kCopyBlockSize));
  std::unique_ptr<unsigned char[]> data(new unsigned char[block]);
  while (remaining > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, block));
    const std::size_t got = source.Read(data.get(), want);
    if (got < want) throw EReadError(kStreamReadError);
    WriteDirect(data.get(), got);
    remaining -= got;
  }
}

void OutputFile::Finish() {
  if (finished_) return;
  Flush();
  if (replaces_existing_ && ::fdatasync(temp_->Descriptor()) != 0) {
    throw EWriteError(kStreamWriteError);
  }
  finished_ = true;
}

void OutputFile::Commit() { CommitTogether({this}); }

void OutputFile::Stage() {
  struct stat existing {};
  const bool target_exists = ::fstatat(folder_, final_name_.c_str(), &existing, 0) == 0;
  // An unnamed file with no file to replace is linked in place in one step (MoveIntoPlace), so
  // that no name of its own ever exists.
  if (!target_exists && !temp_->HasName()) return;
  temp_->HiddenName();
  // A late write error (NFS reports some only here) must come before anything moves.
  if (temp_->Close() != 0) throw EWriteError(kStreamWriteError);
}

void OutputFile::MoveIntoPlace(bool keep_old) {
  const char* target = final_name_.c_str();
  if (!temp_->HasName()) {
    if (temp_->LinkAs(final_name_)) {
      placement_ = Placement::kNew;
      if (temp_->Close() == 0) return;
      ::unlinkat(folder_, target, 0);
      placement_ = Placement::kNone;
      throw EWriteError(kStreamWriteError);
    }
    Stage();  // a file of that name appeared meanwhile
  }
  const char* staged = temp_->HiddenName().c_str();
  struct stat existing {};
  const bool target_exists = ::fstatat(folder_, target, &existing, 0) == 0;
  if (keep_old && target_exists) {
    // The old file takes the staged name, and can be swapped back.
    if (::renameat2(folder_, staged, folder_, target, RENAME_EXCHANGE) == 0) {
      placement_ = Placement::kExchanged;
      return;
    }
    // A file system without the exchange: a second link keeps the old file meanwhile.
    old_name_ = "." + final_name_.substr(0, 200) + ".old";
    if (::linkat(folder_, target, folder_, old_name_.c_str(), 0) != 0) old_name_.clear();
  }
  if (::renameat(folder_, staged, folder_, target) != 0) {
    const int error = errno;
    if (!old_name_.empty()) ::unlinkat(folder_, old_name_.c_str(), 0);
    FailToCreate(error);
  }
  temp_->Release();
  placement_ = !old_name_.empty() ? Placement::kBesideOld
               : target_exists    ? Placement::kReplaced
                                  : Placement::kNew;
}

void OutputFile::PutOldBack() noexcept {
  const char* target = final_name_.c_str();
  switch (placement_) {
    case Placement::kNew:
      ::unlinkat(folder_, target, 0);
      break;
    case Placement::kExchanged: {  // the new file goes back to the staged name, removed with it
      const char* staged = temp_->HiddenName().c_str();
      if (::renameat2(folder_, staged, folder_, target, RENAME_EXCHANGE) != 0) {
        temp_->Release();  // the old file stays under the staged name, rather than be lost
      }
      break;
    }
    case Placement::kBesideOld:
      ::renameat(folder_, old_name_.c_str(), folder_, target);
      old_name_.clear();
      break;
    case Placement::kNone:
    case Placement::kReplaced:
      break;
  }
  placement_ = Placement::kNone;
}

void OutputFile::DropOld() noexcept {
  if (placement_ == Placement::kExchanged) {
    ::unlinkat(folder_, temp_->HiddenName().c_str(), 0);
    temp_->Release();
  }
  if (!old_name_.empty()) ::unlinkat(folder_, old_name_.c_str(), 0);
  old_name_.clear();
}

}  // namespace quib
