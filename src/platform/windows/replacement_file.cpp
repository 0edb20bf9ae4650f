#include "platform/replacement_file.h"

#include <random>
#include <string>

#include "platform/windows/system_call.h"

namespace quib::platform {

namespace {

constexpr int kAttempts = 100;
// Attributes a replaced file hands on to the file that takes its place.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

enum class Placement { kNone, kNew, kBesideOld };

std::wstring RandomSuffix() {
  static constexpr wchar_t kDigits[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::wstring suffix;
  for (int i = 0; i < 8; ++i) suffix += kDigits[random() % (std::size(kDigits) - 1)];
  return suffix;
}

// A handle that only asks what a file is, whoever else has it open.
HANDLE OpenForQuery(const std::filesystem::path& path) {
  return ::CreateFileW(SystemPath(path).c_str(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool Exists(const std::filesystem::path& path) {
  return ::GetFileAttributesW(SystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The path with every link resolved, when the file exists; else the path as it is.
std::filesystem::path FinalPath(const std::filesystem::path& path) {
  const ScopedHandle file(OpenForQuery(path));
  if (!file.Valid()) return path;
  std::wstring final_path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetFinalPathNameByHandleW(
        file.Get(), final_path.data(), static_cast<DWORD>(final_path.size()), FILE_NAME_NORMALIZED);
    if (length == 0) return path;
    if (length < final_path.size()) {
      final_path.resize(length);
      return final_path;
    }
    final_path.resize(length + 1);
  }
}

std::error_code SetDeleteOnClose(HANDLE file, bool remove) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = remove ? TRUE : FALSE;
  if (!::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition)) {
    return LastError();
  }
  return {};
}

}  // namespace

struct ReplacementFile::State {
  ~State() {
    // Still open, the file is marked for removal: closing it removes it.
    if (temp != INVALID_HANDLE_VALUE) ::CloseHandle(temp);
    if (!temp_path.empty()) ::DeleteFileW(SystemPath(temp_path).c_str());
  }

  std::filesystem::path final_path;  // of the file that is replaced, links resolved
  std::filesystem::path folder;
  HANDLE temp = INVALID_HANDLE_VALUE;
  std::filesystem::path temp_path;  // while the file has a name of its own
  std::uint64_t end = 0;            // where the next Write goes
  bool replaces_existing = false;
  DWORD replaced_attributes = 0;
  Placement placement = Placement::kNone;
  std::filesystem::path old_path;  // kBesideOld: the replaced file, kept
};

ReplacementFile::ReplacementFile() = default;
ReplacementFile::~ReplacementFile() = default;
ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept = default;
ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept = default;

ReplacementFile ReplacementFile::ForTarget(const std::filesystem::path& target,
                                           std::error_code& error) {
  ReplacementFile file;
  file.state_ = std::make_unique<State>();
  State& s = *file.state_;
  s.final_path = FinalPath(target);
  s.folder = s.final_path.parent_path();
  if (s.folder.empty()) s.folder = L".";
  const DWORD attributes = ::GetFileAttributesW(SystemPath(s.folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    error = LastError();
    return {};
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    error = std::make_error_code(std::errc::not_a_directory);
    return {};
  }
  return file;
}

TargetState ReplacementFile::ExamineTarget(std::error_code& error) const {
  const State& s = *state_;
  const ScopedHandle file(OpenForQuery(s.final_path));
  if (!file.Valid()) {
    const DWORD code = ::GetLastError();
    if (code != ERROR_FILE_NOT_FOUND) error = WindowsError(code);
    return {.kind = TargetState::Kind::kMissing};
  }
  if (::GetFileType(file.Get()) != FILE_TYPE_DISK) return {.kind = TargetState::Kind::kOther};
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(file.Get(), &information)) {
    error = LastError();
    return {};
  }
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return {.kind = TargetState::Kind::kFolder};
  }
  TargetState state{
      .kind = TargetState::Kind::kRegularFile,
      .identity = {.volume = information.dwVolumeSerialNumber,
                   .index = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) |
                            information.nFileIndexLow}};
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    state.not_writable = WindowsError(ERROR_ACCESS_DENIED);
    return state;
  }
  // Opening it for writing, as others may share it, says whether it could be replaced: a file
  // another program holds without sharing cannot.
  const ScopedHandle writable(::CreateFileW(SystemPath(s.final_path).c_str(), GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                            nullptr));
  if (!writable.Valid()) state.not_writable = LastError();
  return state;
}

bool ReplacementFile::SameTargetAs(const ReplacementFile& other) const {
  const ScopedHandle mine(OpenForQuery(state_->folder));
  const ScopedHandle theirs(OpenForQuery(other.state_->folder));
  BY_HANDLE_FILE_INFORMATION a{};
  BY_HANDLE_FILE_INFORMATION b{};
  if (!mine.Valid() || !theirs.Valid() || !::GetFileInformationByHandle(mine.Get(), &a) ||
      !::GetFileInformationByHandle(theirs.Get(), &b)) {
    return false;
  }
  if (a.dwVolumeSerialNumber != b.dwVolumeSerialNumber || a.nFileIndexHigh != b.nFileIndexHigh ||
      a.nFileIndexLow != b.nFileIndexLow) {
    return false;
  }
  const std::wstring name = state_->final_path.filename().native();
  const std::wstring other_name = other.state_->final_path.filename().native();
  return ::CompareStringOrdinal(name.c_str(), static_cast<int>(name.size()), other_name.c_str(),
                                static_cast<int>(other_name.size()), TRUE) == CSTR_EQUAL;
}

std::error_code ReplacementFile::Create() {
  State& s = *state_;
  s.replaced_attributes = ::GetFileAttributesW(SystemPath(s.final_path).c_str());
  s.replaces_existing = s.replaced_attributes != INVALID_FILE_ATTRIBUTES;
  if (Faulted(FileCall::kCreateOutput)) return LastError();
  const std::wstring base = s.final_path.filename().native().substr(0, 200);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::filesystem::path name = s.folder / (L"." + base + L"." + RandomSuffix() + L".tmp");
    s.temp = ::CreateFileW(SystemPath(name).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, nullptr);
    if (s.temp != INVALID_HANDLE_VALUE) {
      s.temp_path = name;
      // Marked for removal until it is put in place, so that however the process ends, even
      // killed, the system removes it. (Where the file system cannot mark it, this object still
      // removes it by name.)
      SetDeleteOnClose(s.temp, true);
      return {};
    }
    if (::GetLastError() != ERROR_FILE_EXISTS) return LastError();
  }
  return WindowsError(ERROR_FILE_EXISTS);
}

std::error_code ReplacementFile::Write(const void* data, std::size_t count) {
  if (const std::error_code error = WriteAt(state_->end, data, count)) return error;
  state_->end += count;
  return {};
}

// Every write names its place: a positioned write on this handle moves the file pointer, so a
// sequential write after it would land in the wrong place.
std::error_code ReplacementFile::WriteAt(std::uint64_t offset, const void* data,
                                         std::size_t count) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (count > 0) {
    OVERLAPPED position = AtOffset(offset);
    const auto want = static_cast<DWORD>(std::min<std::size_t>(count, std::size_t{1} << 30));
    DWORD done = 0;
    if (Faulted(FileCall::kWriteOutput) ||
        !::WriteFile(state_->temp, bytes, want, &done, &position)) {
      return LastError();
    }
    if (done == 0) return WindowsError(ERROR_WRITE_FAULT);
    bytes += done;
    count -= done;
    offset += done;
  }
  return {};
}

std::size_t ReplacementFile::CopyFrom(const ReadableFile&, std::uint64_t, std::size_t,
                                      std::error_code& error) {
  error = std::make_error_code(std::errc::not_supported);
  return 0;
}

std::error_code ReplacementFile::Finish() {
  if (state_->replaces_existing &&
      (Faulted(FileCall::kSyncOutput) || !::FlushFileBuffers(state_->temp))) {
    return LastError();
  }
  return {};
}

std::error_code ReplacementFile::Stage() {
  StartStep();
  State& s = *state_;
  if (!s.replaces_existing && Exists(s.final_path)) {
    // A file appeared at the target since Create: it is replaced as one that was there.
    s.replaces_existing = true;
    s.replaced_attributes = ::GetFileAttributesW(SystemPath(s.final_path).c_str());
    if (const std::error_code error = Finish()) return BytesLost(error);
  }
  if (const std::error_code error = SetDeleteOnClose(s.temp, false)) return error;
  // A late write error must come before anything moves.
  bool closed = ::CloseHandle(s.temp) != 0;
  s.temp = INVALID_HANDLE_VALUE;
  if (Faulted(FileCall::kCloseOutput)) closed = false;
  if (!closed) return BytesLost(LastError());
  const DWORD attributes = s.replaces_existing ? s.replaced_attributes & kKeptAttributes : 0;
  if (Faulted(FileCall::kKeepAttributes) ||
      !::SetFileAttributesW(SystemPath(s.temp_path).c_str(),
                            attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes)) {
    return LastError();
  }
  return {};
}

// A new file takes the target's name only where no file has it.
std::error_code ReplacementFile::MoveInAsNew() {
  State& s = *state_;
  if (Faulted(FileCall::kRename) ||
      !::MoveFileExW(SystemPath(s.temp_path).c_str(), SystemPath(s.final_path).c_str(),
                     MOVEFILE_WRITE_THROUGH)) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) {
      return std::make_error_code(std::errc::file_exists);
    }
    return WindowsError(code);
  }
  s.temp_path.clear();
  s.placement = Placement::kNew;
  return {};
}

// ReplaceFileW always keeps the old file here, so keep_old needs nothing more: DropOld removes it.
std::error_code ReplacementFile::MoveIntoPlace(bool, bool replace) {
  StartStep();
  State& s = *state_;
  if (!replace || !Exists(s.final_path)) return MoveInAsNew();
  // The old file is kept under a hidden name of its own, from which it can be put back.
  const std::wstring base = s.final_path.filename().native().substr(0, 200);
  s.old_path = s.folder / (L"." + base + L"." + RandomSuffix() + L".old");
  if (Faulted(FileCall::kExchange) ||
      !::ReplaceFileW(SystemPath(s.final_path).c_str(), SystemPath(s.temp_path).c_str(),
                      SystemPath(s.old_path).c_str(), REPLACEFILE_WRITE_THROUGH, nullptr,
                      nullptr)) {
    const DWORD code = ::GetLastError();
    // The old file was moved aside but the new one could not take its place: the old one goes
    // back.
    if (code == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 &&
        (Faulted(FileCall::kRename) ||
         !::MoveFileExW(SystemPath(s.old_path).c_str(), SystemPath(s.final_path).c_str(),
                        MOVEFILE_WRITE_THROUGH))) {
      left_behind_ = {LastError(), s.old_path, true};
    }
    s.old_path.clear();
    return WindowsError(code);
  }
  s.temp_path.clear();
  s.placement = Placement::kBesideOld;
  return {};
}

std::error_code ReplacementFile::PutOldBack() noexcept {
  StartStep();
  State& s = *state_;
  Leftover& leftover = left_behind_;
  switch (s.placement) {
    case Placement::kNew:
      if (Faulted(FileCall::kRemove) || !::DeleteFileW(SystemPath(s.final_path).c_str())) {
        leftover = {LastError(), s.final_path};
      }
      break;
    case Placement::kBesideOld:
      if (Faulted(FileCall::kRename) ||
          !::MoveFileExW(SystemPath(s.old_path).c_str(), SystemPath(s.final_path).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        leftover = {LastError(), s.old_path, true};
      }
      s.old_path.clear();
      break;
    case Placement::kNone:
      break;
  }
  s.placement = Placement::kNone;
  return leftover.error;
}

std::error_code ReplacementFile::DropOld() noexcept {
  StartStep();
  State& s = *state_;
  Leftover& leftover = left_behind_;
  if (!s.old_path.empty() &&
      (Faulted(FileCall::kRemove) || !::DeleteFileW(SystemPath(s.old_path).c_str()))) {
    leftover = {LastError(), s.old_path};
  }
  s.old_path.clear();
  s.placement = Placement::kNone;
  return leftover.error;
}

}  // namespace quib::platform
