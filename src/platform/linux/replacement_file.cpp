#include "platform/replacement_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>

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

bool NotSupportedHere(int error) { return error == EINVAL || error == ENOSYS; }

// The replaced file's owner (where the process may set it: a user cannot give a file away) and
// permission bits, for the file that takes its place.
std::error_code KeepOwnerAndMode(int fd, const struct stat& existing) {
  if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
    // keep our own owner; the mode still applies
  }
  if (Faulted(FileCall::kKeepAttributes) || ::fchmod(fd, existing.st_mode & 07777) != 0) {
    return LastError();
  }
  return {};
}

}  // namespace

struct ReplacementFile::State {
  ~State() {
    temp.reset();  // before the folder it lives in is closed
    if (folder >= 0) ::close(folder);
  }

  std::filesystem::path InFolder(const std::string& name) const { return folder_path / name; }

  std::string final_name;             // of the file that is replaced, links resolved, in folder
  std::filesystem::path folder_path;  // for messages
  int folder = -1;                    // the folder of that file
  std::optional<TemporaryFile> temp;
  bool replaces_existing = false;
  Placement placement = Placement::kNone;
  std::string old_name;           // kBesideOld: a hidden name that keeps the replaced file
  bool old_renamed_away = false;  // rather than linked: the target has no file meanwhile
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
  file.state_->folder_path = folder;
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
  // Before a byte is written, so that a private file's bytes are never readable by others.
  if (s.replaces_existing) return KeepOwnerAndMode(s.temp->Descriptor(), existing);
  return {};
}

std::error_code ReplacementFile::Write(const void* data, std::size_t count) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (count > 0) {
    const ssize_t done = RetryOnInterrupt([&] {
      return Faulted(FileCall::kWriteOutput) ? -1
                                             : ::write(state_->temp->Descriptor(), bytes, count);
    });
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
      return Faulted(FileCall::kWriteOutput)
                 ? -1
                 : ::pwrite(state_->temp->Descriptor(), bytes, count, static_cast<off_t>(offset));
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
    if (Faulted(FileCall::kWriteOutput)) return ssize_t{-1};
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
  if (state_->replaces_existing &&
      (Faulted(FileCall::kSyncOutput) || ::fdatasync(state_->temp->Descriptor()) != 0)) {
    return LastError();
  }
  return {};
}

std::error_code ReplacementFile::Stage() {
  StartStep();
  State& s = *state_;
  struct stat existing {};
  // An unnamed file with no file to replace is linked in place in one step (MoveIntoPlace), so
  // that no name of its own ever exists.
  if (::fstatat(s.folder, s.final_name.c_str(), &existing, 0) != 0 && !s.temp->HasName()) {
    return {};
  }
  return NameToReplace();
}

// Gives the file its hidden name and closes it. A file that appeared at the target since Create
// is replaced as one that was there: its owner and mode kept, the bytes made durable.
std::error_code ReplacementFile::NameToReplace() {
  State& s = *state_;
  struct stat existing {};
  if (!s.replaces_existing && ::fstatat(s.folder, s.final_name.c_str(), &existing, 0) == 0) {
    if (const std::error_code error = KeepOwnerAndMode(s.temp->Descriptor(), existing)) {
      return error;
    }
    s.replaces_existing = true;
    if (const std::error_code error = Finish()) return BytesLost(error);
  }
  if (const std::error_code error = s.temp->GiveHiddenName()) return error;
  // A late write error (NFS reports some only here) must come before anything moves.
  if (const std::error_code error = s.temp->Close()) return BytesLost(error);
  return {};
}

// A new file takes the target's name only where no file has it.
std::error_code ReplacementFile::MoveInAsNew() {
  State& s = *state_;
  const char* target = s.final_name.c_str();
  if (!s.temp->HasName()) {
    std::error_code error;
    if (!s.temp->LinkAs(s.final_name, error)) {
      return error ? error : std::make_error_code(std::errc::file_exists);
    }
    s.placement = Placement::kNew;
    const std::error_code close_error = s.temp->Close();
    if (!close_error) return {};
    PutOldBack();  // what it leaves behind is this step's
    return BytesLost(close_error);
  }
  const char* staged = s.temp->Name().c_str();
  if (!Faulted(FileCall::kRename) &&
      ::renameat2(s.folder, staged, s.folder, target, RENAME_NOREPLACE) == 0) {
    s.temp->Release();
    s.placement = Placement::kNew;
    return {};
  }
  if (!NotSupportedHere(errno)) return LastError();
  // A file system without the flag: a second name, which a link makes only where none is; the
  // staged name goes with the temporary file.
  if (!Faulted(FileCall::kLink) && ::linkat(s.folder, staged, s.folder, target, 0) == 0) {
    s.placement = Placement::kNew;
    return {};
  }
  if (errno != EPERM && errno != EOPNOTSUPP) return LastError();
  // Nor links: a rename right after seeing no file there is the nearest the system offers.
  struct stat existing {};
  if (::fstatat(s.folder, target, &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    return std::make_error_code(std::errc::file_exists);
  }
  if (Faulted(FileCall::kRename) || ::renameat(s.folder, staged, s.folder, target) != 0) {
    return LastError();
  }
  s.temp->Release();
  s.placement = Placement::kNew;
  return {};
}

// Where the system cannot exchange two names, the old file is kept under a hidden name of its
// own: a second link to it, or, on a file system without links, the file itself renamed there,
// so that until the new file arrives an instant later the target has no file (interruptions are
// held meanwhile, and the old file is never without a name).
std::error_code ReplacementFile::KeepOldAside() {
  State& s = *state_;
  const char* target = s.final_name.c_str();
  const std::string base = "." + s.final_name.substr(0, 200) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    s.old_name = base + RandomSuffix() + ".old";
    if (!Faulted(FileCall::kLink) &&
        ::linkat(s.folder, target, s.folder, s.old_name.c_str(), 0) == 0) {
      s.old_renamed_away = false;
      return {};
    }
    if (errno != EEXIST) break;
  }
  s.old_name = base + RandomSuffix() + ".old";
  s.old_renamed_away = true;
  if (!Faulted(FileCall::kRename) &&
      ::renameat2(s.folder, target, s.folder, s.old_name.c_str(), RENAME_NOREPLACE) == 0) {
    return {};
  }
  if (NotSupportedHere(errno) && !Faulted(FileCall::kRename) &&
      ::renameat(s.folder, target, s.folder, s.old_name.c_str()) == 0) {
    return {};
  }
  const std::error_code error = LastError();
  s.old_name.clear();
  return error;
}

std::error_code ReplacementFile::MoveIntoPlace(bool keep_old, bool replace) {
  StartStep();
  State& s = *state_;
  const char* target = s.final_name.c_str();
  struct stat existing {};
  if (!replace || ::fstatat(s.folder, target, &existing, AT_SYMLINK_NOFOLLOW) != 0) {
    return MoveInAsNew();
  }
  if (!s.temp->HasName()) {
    // Staged as a new file, but a file appeared at the target since.
    if (const std::error_code error = NameToReplace()) return error;
  }
  const char* staged = s.temp->Name().c_str();
  if (keep_old) {
    // The old file takes the staged name, and can be swapped back.
    if (!Faulted(FileCall::kExchange) &&
        ::renameat2(s.folder, staged, s.folder, target, RENAME_EXCHANGE) == 0) {
      s.placement = Placement::kExchanged;
      return {};
    }
    if (const std::error_code error = KeepOldAside()) return error;
    s.placement = Placement::kBesideOld;
  }
  if (Faulted(FileCall::kRename) || ::renameat(s.folder, staged, s.folder, target) != 0) {
    const std::error_code error = LastError();
    if (s.old_renamed_away) {
      PutOldBack();  // what it leaves behind is this step's
    } else if (!s.old_name.empty() &&
               (Faulted(FileCall::kRemove) || ::unlinkat(s.folder, s.old_name.c_str(), 0) != 0)) {
      // a second link; the target has the file
      left_behind_ = {LastError(), s.InFolder(s.old_name)};
    }
    s.old_name.clear();
    s.placement = Placement::kNone;
    return error;
  }
  s.temp->Release();
  if (s.placement != Placement::kBesideOld) s.placement = Placement::kReplaced;
  return {};
}

std::error_code ReplacementFile::PutOldBack() noexcept {
  StartStep();
  State& s = *state_;
  const char* target = s.final_name.c_str();
  Leftover& leftover = left_behind_;
  switch (s.placement) {
    case Placement::kNew:
      if (Faulted(FileCall::kRemove) || ::unlinkat(s.folder, target, 0) != 0) {
        leftover = {LastError(), s.InFolder(s.final_name)};
      }
      break;
    case Placement::kExchanged: {  // the new file goes back to the staged name, and then away
      const char* staged = s.temp->Name().c_str();
      if (Faulted(FileCall::kExchange) ||
          ::renameat2(s.folder, staged, s.folder, target, RENAME_EXCHANGE) != 0) {
        leftover = {LastError(), s.InFolder(s.temp->Name()), true};
      } else if (Faulted(FileCall::kRemove) || ::unlinkat(s.folder, staged, 0) != 0) {
        leftover = {LastError(), s.InFolder(s.temp->Name())};
      }
      s.temp->Release();  // a name that holds the old file, or the new one, is never removed unseen
      break;
    }
    case Placement::kBesideOld:
      // Over the new file, or where the old one was renamed away, onto the empty name.
      if (Faulted(FileCall::kRename) ||
          ::renameat(s.folder, s.old_name.c_str(), s.folder, target) != 0) {
        leftover = {LastError(), s.InFolder(s.old_name), true};
      }
      s.old_name.clear();
      break;
    case Placement::kNone:
    case Placement::kReplaced:
      break;
  }
  s.placement = Placement::kNone;
  return leftover.error;
}

std::error_code ReplacementFile::DropOld() noexcept {
  StartStep();
  State& s = *state_;
  Leftover& leftover = left_behind_;
  std::string kept;
  if (s.placement == Placement::kExchanged) {
    kept = s.temp->Name();
    s.temp->Release();
  }
  if (!s.old_name.empty()) kept = std::exchange(s.old_name, {});
  if (!kept.empty() && (Faulted(FileCall::kRemove) || ::unlinkat(s.folder, kept.c_str(), 0) != 0)) {
    leftover = {LastError(), s.InFolder(kept)};
  }
  s.placement = Placement::kNone;
  return leftover.error;
}

}  // namespace quib::platform
