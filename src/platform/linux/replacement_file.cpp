#include "platform/replacement_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/linux/system_call.h"
#include "platform/linux/temporary_file.h"

namespace quib::platform {

namespace {

constexpr int kMaxLinkDepth = 40;

// Follows symbolic links at the end of the path, so that the file they point to is replaced and
// the links survive.
std::error_code ResolveLinks(std::filesystem::path& path) {
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return {};
    std::error_code error;
    const std::filesystem::path link = std::filesystem::read_symlink(path, error);
    if (error) return error;
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  return {ELOOP, std::system_category()};
}

// How the file took the target's place, which says how to undo it.
enum class Placement { kNone, kNew, kReplaced, kExchanged, kBesideOld };

}  // namespace

struct ReplacementFile::State {
  ~State() {
    temp.reset();  // before the folder it lives in is closed
    if (folder >= 0) ::close(folder);
  }

  std::string final_name;  // of the file that is replaced, links resolved, in folder
  int folder = -1;         // the folder of that file
  std::optional<TemporaryFile> temp;
  bool replaces_existing = false;
  Placement placement = Placement::kNone;
  std::string old_name;  // kBesideOld: a hidden link that keeps the replaced file
};

ReplacementFile::ReplacementFile() = default;
ReplacementFile::~ReplacementFile() = default;
ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept = default;
ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept = default;

ReplacementFile ReplacementFile::ForTarget(const std::filesystem::path& target,
                                           std::error_code& error) {
  std::filesystem::path final_path = target;
  error = ResolveLinks(final_path);
  if (error) return {};
  ReplacementFile file;
  file.state_ = std::make_unique<State>();
  file.state_->final_name = final_path.filename().string();
  const std::filesystem::path folder = final_path.parent_path();
  file.state_->folder =
      ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (file.state_->folder < 0) {
    error = LastError();
    return {};
  }
  return file;
}

TargetState ReplacementFile::ExamineTarget(std::error_code& error) const {
  struct stat existing {};
  if (::fstatat(state_->folder, state_->final_name.c_str(), &existing, 0) != 0) {
    if (errno != ENOENT) error = LastError();
    return {.kind = TargetState::Kind::kMissing};
  }
  if (S_ISDIR(existing.st_mode)) return {.kind = TargetState::Kind::kFolder};
  if (!S_ISREG(existing.st_mode)) return {.kind = TargetState::Kind::kOther};
  TargetState state{.kind = TargetState::Kind::kRegularFile,
                    .identity = {.volume = static_cast<std::uint64_t>(existing.st_dev),
                                 .index = static_cast<std::uint64_t>(existing.st_ino)}};
  if (::faccessat(state_->folder, state_->final_name.c_str(), W_OK, 0) != 0) {
    state.not_writable = LastError();
  }
  return state;
}

bool ReplacementFile::SameTargetAs(const ReplacementFile& other) const {
  struct stat mine {};
  struct stat theirs {};
  if (::fstat(state_->folder, &mine) != 0 || ::fstat(other.state_->folder, &theirs) != 0) {
    return false;
  }
  return mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino &&
         state_->final_name == other.state_->final_name;
}

std::error_code ReplacementFile::Create() {
  State& s = *state_;
  struct stat existing {};
  s.replaces_existing = ::fstatat(s.folder, s.final_name.c_str(), &existing, 0) == 0;
  s.temp.emplace(s.folder, s.final_name);
  if (const std::error_code error = s.temp->Open()) return error;
  if (s.replaces_existing) {
    // Both may fail for an unprivileged user on a file of someone else; the mode still applies.
    if (::fchown(s.temp->Descriptor(), existing.st_uid, existing.st_gid) != 0) {
      // keep our own owner
    }
    ::fchmod(s.temp->Descriptor(), existing.st_mode & 07777);
  }
  return {};
}

std::error_code ReplacementFile::Write(const void* data, std::size_t count) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (count > 0) {
    const ssize_t done =
        RetryOnInterrupt([&] { return ::write(state_->temp->Descriptor(), bytes, count); });
    if (done < 0) return LastError();
    if (done == 0) return std::make_error_code(std::errc::io_error);
    bytes += done;
    count -= static_cast<std::size_t>(done);
  }
  return {};
}

std::error_code ReplacementFile::WriteAt(std::uint64_t offset, const void* data,
                                         std::size_t count) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (count > 0) {
    const ssize_t done = RetryOnInterrupt([&] {
      return ::pwrite(state_->temp->Descriptor(), bytes, count, static_cast<off_t>(offset));
    });
    if (done < 0) return LastError();
    if (done == 0) return std::make_error_code(std::errc::io_error);
    bytes += done;
    count -= static_cast<std::size_t>(done);
    offset += static_cast<std::uint64_t>(done);
  }
  return {};
}

// copy_file_range moves the bytes without bringing them into this process (and may share blocks
// on file systems that can).
std::size_t ReplacementFile::CopyFrom(const ReadableFile& source, std::uint64_t offset,
                                      std::size_t count, std::error_code& error) {
  auto from = static_cast<loff_t>(offset);
  const ssize_t done = RetryOnInterrupt([&] {
    return ::copy_file_range(static_cast<int>(source.handle_), &from, state_->temp->Descriptor(),
                             nullptr, count, 0);
  });
  if (done >= 0) return static_cast<std::size_t>(done);
  // A lack of room is the output's failure; anything else says the kernel cannot copy here.
  if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT) {
    error = LastError();
  } else {
    error = std::make_error_code(std::errc::not_supported);
  }
  return 0;
}

std::error_code ReplacementFile::Finish() {
  if (state_->replaces_existing && ::fdatasync(state_->temp->Descriptor()) != 0) {
    return LastError();
  }
  return {};
}

CommitFailure ReplacementFile::Stage() {
  State& s = *state_;
  struct stat existing {};
  const bool target_exists = ::fstatat(s.folder, s.final_name.c_str(), &existing, 0) == 0;
  // An unnamed file with no file to replace is linked in place in one step (MoveIntoPlace), so
  // that no name of its own ever exists.
  if (!target_exists && !s.temp->HasName()) return {};
  if (const std::error_code error = s.temp->GiveHiddenName()) return {error};
  // A late write error (NFS reports some only here) must come before anything moves.
  if (const int error = s.temp->Close()) return {{error, std::system_category()}, true};
  return {};
}

CommitFailure ReplacementFile::MoveIntoPlace(bool keep_old) {
  State& s = *state_;
  const char* target = s.final_name.c_str();
  if (!s.temp->HasName()) {
    std::error_code error;
    if (s.temp->LinkAs(s.final_name, error)) {
      s.placement = Placement::kNew;
      const int close_error = s.temp->Close();
      if (close_error == 0) return {};
      ::unlinkat(s.folder, target, 0);
      s.placement = Placement::kNone;
      return {{close_error, std::system_category()}, true};
    }
    if (error) return {error};
    // A file of that name appeared meanwhile.
    if (const CommitFailure failure = Stage()) return failure;
  }
  const char* staged = s.temp->Name().c_str();
  struct stat existing {};
  const bool target_exists = ::fstatat(s.folder, target, &existing, 0) == 0;
  if (keep_old && target_exists) {
    // The old file takes the staged name, and can be swapped back.
    if (::renameat2(s.folder, staged, s.folder, target, RENAME_EXCHANGE) == 0) {
      s.placement = Placement::kExchanged;
      return {};
    }
    // A file system without the exchange: a second link keeps the old file meanwhile.
    s.old_name = "." + s.final_name.substr(0, 200) + ".old";
    if (::linkat(s.folder, target, s.folder, s.old_name.c_str(), 0) != 0) s.old_name.clear();
  }
  if (::renameat(s.folder, staged, s.folder, target) != 0) {
    const std::error_code error = LastError();
    if (!s.old_name.empty()) ::unlinkat(s.folder, s.old_name.c_str(), 0);
    return {error};
  }
  s.temp->Release();
  s.placement = !s.old_name.empty() ? Placement::kBesideOld
                : target_exists     ? Placement::kReplaced
                                    : Placement::kNew;
  return {};
}

void ReplacementFile::PutOldBack() noexcept {
  State& s = *state_;
  const char* target = s.final_name.c_str();
  switch (s.placement) {
    case Placement::kNew:
      ::unlinkat(s.folder, target, 0);
      break;
    case Placement::kExchanged: {  // the new file goes back to the staged name, removed with it
      const char* staged = s.temp->Name().c_str();
      if (::renameat2(s.folder, staged, s.folder, target, RENAME_EXCHANGE) != 0) {
        s.temp->Release();  // the old file stays under the staged name, rather than be lost
      }
      break;
    }
    case Placement::kBesideOld:
      ::renameat(s.folder, s.old_name.c_str(), s.folder, target);
      s.old_name.clear();
      break;
    case Placement::kNone:
    case Placement::kReplaced:
      break;
  }
  s.placement = Placement::kNone;
}

void ReplacementFile::DropOld() noexcept {
  State& s = *state_;
  if (s.placement == Placement::kExchanged) {
    ::unlinkat(s.folder, s.temp->Name().c_str(), 0);
    s.temp->Release();
  }
  if (!s.old_name.empty()) ::unlinkat(s.folder, s.old_name.c_str(), 0);
  s.old_name.clear();
}

}  // namespace quib::platform
