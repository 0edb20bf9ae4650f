#include "ui/win32/dialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <cwchar>

#include "errors/errors.h"
#include "platform/windows/system_call.h"
#include "ui/messages.h"

namespace quib::ui::win32 {
namespace {

// The dialog writes every chosen name into one buffer: room for tens of thousands of files.
constexpr std::size_t kNameBufferCharacters = 1 << 20;

// The buffer holds one full path, or a folder followed by the names chosen in it, each ended by a
// null character and the list by a second one.
std::vector<std::filesystem::path> ChosenFiles(const std::vector<wchar_t>& buffer,
                                               WORD file_offset) {
  const wchar_t* entry = buffer.data();
  if (file_offset == 0 || buffer[file_offset - 1] != L'\0') return {std::filesystem::path(entry)};
  const std::filesystem::path folder(entry);
  std::vector<std::filesystem::path> files;
  for (entry = buffer.data() + file_offset; *entry != L'\0'; entry += std::wcslen(entry) + 1)
    files.push_back(folder / entry);
  return files;
}

}  // namespace

void Win32OpenFileDialog::SetFileName(const std::string& file_name) {
  file_name_ = platform::WideFromUtf8(file_name);
}

void Win32OpenFileDialog::SetFilter(const FileFilter& filter) {
  filter_ = platform::WideFromUtf8(filter.description) + L'\0' +
            platform::WideFromUtf8(filter.pattern) + L'\0';
}

std::optional<std::vector<std::filesystem::path>> Win32OpenFileDialog::Execute() {
  std::vector<wchar_t> names(kNameBufferCharacters, L'\0');
  std::copy_n(file_name_.begin(), std::min(file_name_.size(), names.size() - 1), names.begin());
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner_;
  dialog.lpstrFilter = filter_.c_str();  // the string's own null ends the list
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = names.data();
  dialog.nMaxFile = static_cast<DWORD>(names.size());
  // No existence checks, and the process's current folder stays where it was.
  dialog.Flags =
      OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!::GetOpenFileNameW(&dialog)) {
    // More names than the buffer holds: say so rather than convert a part of the choice.
    if (::CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) throw Exception(kTooManyFilesChosen);
    return std::nullopt;
  }
  return ChosenFiles(names, dialog.nFileOffset);
}

void Win32MessageBox::Show(const std::string& caption, MessageIcon icon, const std::string& text) {
  HWND owner = ::GetActiveWindow();
  if (owner == nullptr) owner = main_window_;
  const UINT style = MB_OK | (icon == MessageIcon::kError ? MB_ICONERROR : MB_ICONWARNING);
  ::MessageBoxW(owner, platform::WideFromUtf8(text).c_str(),
                platform::WideFromUtf8(caption).c_str(), style);
}

}  // namespace quib::ui::win32
