// Looks at quib-converter.exe from outside, through the window tree, as a person would see it:
//   window_probe check WINDOW_EXE QUIBCONV_EXE   starts the window, checks it, clicks "QUIB ->
//   DDS",
//                                                 sees the open-file dialog, closes everything
//   window_probe frame                            prints the running window's frame: x y width
//   height
// Exit status 0 when everything holds.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kCaption[] = L"Quib converter";
int failures = 0;

void Check(bool holds, const std::string& what) {
  std::printf("%s: %s\n", holds ? "ok" : "FAILED", what.c_str());
  std::fflush(stdout);
  if (!holds) ++failures;
}

std::string Narrow(const std::wstring& text) {
  std::string narrow;
  for (wchar_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
  return narrow;
}

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  ::GetClassNameW(window, name, 256);
  return name;
}

struct Search {
  DWORD process;
  HWND owner;  // nullptr: a top-level window captioned kCaption; else a dialog it owns
  HWND found = nullptr;
};

BOOL CALLBACK Visit(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<Search*>(context);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  if (process != search.process || !::IsWindowVisible(window)) return TRUE;
  const bool wanted = search.owner == nullptr ? TextOf(window) == kCaption
                                              : ::GetWindow(window, GW_OWNER) == search.owner &&
                                                    ClassOf(window) == L"#32770";
  if (!wanted) return TRUE;
  search.found = window;
  return FALSE;
}

// Waits for the window (or the dialog it owns) to appear, for as long as the process runs.
HWND WaitForWindow(HANDLE process, DWORD process_id, HWND owner) {
  for (;;) {
    Search search{process_id, owner};
    ::EnumWindows(&Visit, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    if (::WaitForSingleObject(process, 100) == WAIT_OBJECT_0) return nullptr;
  }
}

BOOL CALLBACK CollectChild(HWND child, LPARAM context) {
  reinterpret_cast<std::vector<HWND>*>(context)->push_back(child);
  return TRUE;
}

std::string VersionOf(const std::wstring& file) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return "";
  std::vector<char> data(size);
  if (!::GetFileVersionInfoW(file.c_str(), 0, size, data.data())) return "";
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length)) return "";
  return std::to_string(HIWORD(info->dwFileVersionMS)) + "." +
         std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
         std::to_string(HIWORD(info->dwFileVersionLS));
}

// The square sizes of the icon MAINICON in an executable's resources, 256 written as 0.
std::vector<int> IconSizesOf(const std::wstring& file) {
  std::vector<int> sizes;
  const HMODULE module = ::LoadLibraryExW(
      file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) return sizes;
  const HRSRC found = ::FindResourceW(module, L"MAINICON", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  const auto* group = found != nullptr
                          ? static_cast<const BYTE*>(::LockResource(::LoadResource(module, found)))
                          : nullptr;
  if (group != nullptr) {
    const int count = group[4] | group[5] << 8;
    for (int i = 0; i < count; ++i) sizes.push_back(group[6 + 14 * i]);
  }
  ::FreeLibrary(module);
  return sizes;
}

int Scale(int length) {
  const HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return ::MulDiv(length, dpi, 96);
}

void CheckWindow(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  Check(client.right == Scale(335) && client.bottom == Scale(152),
        "client area " + std::to_string(client.right) + "x" + std::to_string(client.bottom));

  const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
  Check((style & WS_THICKFRAME) == 0, "a frame the user cannot resize");
  Check((style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) ==
            (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX),
        "system menu, minimise and maximise boxes");

  RECT frame{};
  ::GetWindowRect(window, &frame);
  const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const long expected = std::max<long>(left + (width - (frame.right - frame.left)) / 2, left);
  Check(frame.left == expected,
        "centred across the desktop, left edge at " + std::to_string(frame.left));

  std::vector<HWND> children;
  ::EnumChildWindows(window, &CollectChild, reinterpret_cast<LPARAM>(&children));
  std::vector<std::string> seen;
  for (HWND child : children)
    seen.push_back(Narrow(ClassOf(child) + L" \"" + TextOf(child) + L"\""));
  const std::vector<std::string> expected_children{
      "Button \"QUIB -> DDS\"", "Button \"DDS -> QUIB\"", "msctls_progress32 \"\""};
  std::string listed;
  for (const std::string& child : seen) listed += " [" + child + "]";
  Check(seen == expected_children, "controls in tab order:" + listed);
}

// The window's process, started with arguments, and what the probe needs to follow it.
struct Program {
  PROCESS_INFORMATION process{};
  bool started = false;

  Program(const std::wstring& exe, const std::wstring& arguments) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring command = L"\"" + exe + L"\" " + arguments;
    started = ::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process);
    Check(started, "quib-converter.exe starts");
  }
  ~Program() {
    if (!started) return;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  HWND WaitFor(HWND owner) {
    return started ? WaitForWindow(process.hProcess, process.dwProcessId, owner) : nullptr;
  }
  // Waits, for as long as the program runs, until the window is enabled again.
  void WaitUntilEnabled(HWND window) {
    while (!::IsWindowEnabled(window) &&
           ::WaitForSingleObject(process.hProcess, 100) == WAIT_TIMEOUT) {
    }
  }
  // Closes the window, when given, and waits for the program to end.
  void Close(HWND window) {
    if (!started) return;
    if (window != nullptr) ::PostMessageW(window, WM_CLOSE, 0, 0);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    ::GetExitCodeProcess(process.hProcess, &status);
    Check(status == 0, "closing the window ends the program with status 0");
  }
};

// The control with the keyboard focus in the window's thread.
HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus
                                                                                : nullptr;
}

// The text in an open-file dialog's file-name box (the Explorer style's cmb13, else edt1).
std::wstring FileNameBoxOf(HWND dialog) {
  wchar_t text[256] = {};
  if (::GetDlgItemTextW(dialog, 0x47C, text, 256) == 0) ::GetDlgItemTextW(dialog, 0x480, text, 256);
  return text;
}

void CheckLookAndDialog(const std::wstring& window_exe) {
  Program program(window_exe, L"");
  const HWND window = program.WaitFor(nullptr);
  Check(window != nullptr, "the window \"Quib converter\" appears");
  if (window == nullptr) return program.Close(nullptr);
  CheckWindow(window);
  std::vector<HWND> buttons;
  ::EnumChildWindows(window, &CollectChild, reinterpret_cast<LPARAM>(&buttons));
  if (buttons.empty()) return program.Close(window);
  // A window shown is not yet a window that has taken the focus: on a fresh Wine prefix the
  // first one can be a moment behind.
  ::WaitForInputIdle(program.process.hProcess, INFINITE);
  Check(FocusOf(window) == buttons[0], "\"QUIB -> DDS\" has the focus");

  ::PostMessageW(buttons[0], BM_CLICK, 0, 0);
  const HWND dialog = program.WaitFor(window);
  Check(dialog != nullptr, "a click on \"QUIB -> DDS\" opens the open-file dialog");
  if (dialog != nullptr) {
    Check(FileNameBoxOf(dialog) == L"*.quib",
          "its file-name box holds \"" + Narrow(FileNameBoxOf(dialog)) + "\"");
    Check(!::IsWindowEnabled(window), "the dialog is modal over the window");
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    program.WaitUntilEnabled(window);
    Check(::IsWindowEnabled(window), "a cancel gives the window back");
  }

  program.Close(window);
}

bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Files on the command line run as one batch: the first converts, the second is no container, so
// the batch ends there and the system's error box shows the message.
void CheckGivenFilesAndErrorBox(const std::wstring& window_exe, const std::wstring& container) {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring folder =
      std::wstring(temp) + L"quib-window-probe-" + std::to_wstring(::GetCurrentProcessId());
  ::CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring good = folder + L"\\good.quib", bad = folder + L"\\bad.quib";
  ::CopyFileW(container.c_str(), good.c_str(), FALSE);
  const HANDLE file = ::CreateFileW(bad.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  ::WriteFile(file, "not a container", 15, &written, nullptr);
  ::CloseHandle(file);

  Program program(window_exe, L"\"" + good + L"\" \"" + bad + L"\"");
  const HWND window = program.WaitFor(nullptr);
  const HWND box = window != nullptr ? program.WaitFor(window) : nullptr;
  Check(box != nullptr, "a failure in a batch of given files shows a box over the window");
  if (box != nullptr) {
    wchar_t text[256] = {};
    ::GetDlgItemTextW(box, 0xFFFF, text, 256);  // a message box's text
    Check(TextOf(box) == L"Quib Converter", "the box is captioned \"" + Narrow(TextOf(box)) + "\"");
    Check(std::wstring(text) == L"Error - Invalid QUIB file.",
          "the box says \"" + Narrow(text) + "\"");
    Check(!::IsWindowEnabled(window), "the box is modal over the window");
    Check(Exists(folder + L"\\good.xml") && Exists(folder + L"\\good.dds"),
          "the file before the failure is converted");
    Check(!Exists(folder + L"\\bad.xml") && !Exists(folder + L"\\bad.dds"),
          "the failing file leaves nothing");
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    program.WaitUntilEnabled(window);
    Check(::IsWindowEnabled(window), "OK gives the window back");
  }
  program.Close(window);
  for (const wchar_t* name : {L"good.quib", L"good.xml", L"good.dds", L"bad.quib"})
    ::DeleteFileW((folder + L"\\" + name).c_str());
  ::RemoveDirectoryW(folder.c_str());
}

int CheckProgram(const std::wstring& window_exe, const std::wstring& quibconv_exe,
                 const std::wstring& container) {
  Check(VersionOf(window_exe) == QUIB_VERSION,
        "quib-converter.exe version " + VersionOf(window_exe));
  Check(VersionOf(quibconv_exe) == QUIB_VERSION, "quibconv.exe version " + VersionOf(quibconv_exe));
  Check(IconSizesOf(window_exe) == std::vector<int>{16, 24, 32, 48, 64, 128, 0},
        "the icon MAINICON holds 16 to 256 pixels");
  CheckLookAndDialog(window_exe);
  CheckGivenFilesAndErrorBox(window_exe, container);
  return failures == 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"check" && argc == 5) return CheckProgram(argv[2], argv[3], argv[4]);
  std::fprintf(stderr, "usage: window_probe check WINDOW_EXE QUIBCONV_EXE CONTAINER\n");
  return 2;
}
