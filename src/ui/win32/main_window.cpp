#include "ui/win32/main_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <exception>
#include <string>
#include <utility>

#include "platform/windows/system_call.h"
#include "ui/batch_commands.h"
#include "ui/form_layout.h"
#include "ui/messages.h"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace quib::ui::win32 {
namespace {

// Not 1 and 2, which the dialog manager sends for Enter and Escape (IDOK, IDCANCEL).
constexpr int kUnpackButtonId = 101;
constexpr int kPackButtonId = 102;
// Posted once the window is shown, to run the files given on the command line.
constexpr UINT kRunGivenFiles = WM_APP + 1;

// A fixed frame: no sizing border, but the system menu and both boxes.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// Tab reaches the buttons through the dialog manager.
constexpr DWORD kExtendedStyle = WS_EX_CONTROLPARENT;

// A function of user32 that older systems lack, or nullptr.
template <typename Function>
Function UserFunction(const char* name) {
  const FARPROC found = ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name);
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

// The dots per inch of the window's monitor where the system tells them (Windows 10 1607 on),
// else the system's.
UINT DpiOf(HWND window) {
  using GetDpiForWindow = UINT(WINAPI*)(HWND);
  static const auto get_dpi = UserFunction<GetDpiForWindow>("GetDpiForWindow");
  if (get_dpi != nullptr) {
    if (const UINT dpi = get_dpi(window); dpi != 0) return dpi;
  }
  const HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return static_cast<UINT>(dpi > 0 ? dpi : kLayoutDpi);
}

int Scale(int length, UINT dpi) { return ::MulDiv(length, static_cast<int>(dpi), kLayoutDpi); }

// The frame around the client area at dpi, title bar and borders included.
SIZE FrameSize(UINT dpi) {
  RECT frame{0, 0, Scale(kClientSize.width, dpi), Scale(kClientSize.height, dpi)};
  using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjust_for_dpi = UserFunction<AdjustForDpi>("AdjustWindowRectExForDpi");
  if (adjust_for_dpi != nullptr) {
    adjust_for_dpi(&frame, kStyle, FALSE, kExtendedStyle, dpi);
  } else {
    ::AdjustWindowRectEx(&frame, kStyle, FALSE, kExtendedStyle);
  }
  return {frame.right - frame.left, frame.bottom - frame.top};
}

// The desktop that spans all monitors.
Bounds VirtualDesktop() {
  return {::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN),
          ::GetSystemMetrics(SM_CXVIRTUALSCREEN), ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

std::vector<std::filesystem::path> DroppedPaths(HDROP drop) {
  std::vector<std::filesystem::path> paths;
  const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::wstring name(::DragQueryFileW(drop, i, nullptr, 0), L'\0');
    ::DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size() + 1));
    paths.emplace_back(name);
  }
  return paths;
}

void Place(HWND control, const Bounds& bounds, UINT dpi, HFONT font) {
  ::SetWindowPos(control, nullptr, Scale(bounds.left, dpi), Scale(bounds.top, dpi),
                 Scale(bounds.width, dpi), Scale(bounds.height, dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

// Paints what changed at once: the message loop does not run during a batch.
void PaintNow(HWND window) {
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

}  // namespace

MainWindow::MainWindow(HINSTANCE instance) {
  // The title bar shows the small icon, the taskbar and Alt+Tab the large one.
  const auto icon = [instance](int width, int height) {
    return static_cast<HICON>(::LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                           ::GetSystemMetrics(width), ::GetSystemMetrics(height),
                                           LR_DEFAULTCOLOR | LR_SHARED));
  };
  const HICON large_icon = icon(SM_CXICON, SM_CYICON);
  const HICON small_icon = icon(SM_CXSMICON, SM_CYSMICON);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &MainWindow::WindowProcedure;
  window_class.hInstance = instance;
  window_class.hIcon = large_icon;
  window_class.hIconSm = small_icon;
  window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  const std::wstring class_name = platform::WideFromUtf8(kWindowClassName);
  window_class.lpszClassName = class_name.c_str();
  ::RegisterClassExW(&window_class);

  // WM_NCCREATE sets window_.
  ::CreateWindowExW(kExtendedStyle, class_name.c_str(),
                    platform::WideFromUtf8(kWindowCaption).c_str(), kStyle, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
  const auto child = [&](const wchar_t* control_class, const char* text, DWORD style, int id) {
    return ::CreateWindowExW(0, control_class, platform::WideFromUtf8(text).c_str(),
                             WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, window_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  };
  // In tab order.
  unpack_button_ =
      child(WC_BUTTONW, kUnpackButtonCaption, WS_TABSTOP | BS_PUSHBUTTON, kUnpackButtonId);
  pack_button_ = child(WC_BUTTONW, kPackButtonCaption, WS_TABSTOP | BS_PUSHBUTTON, kPackButtonId);
  progress_bar_ = child(PROGRESS_CLASSW, "", 0, 0);
  ::SendMessageW(progress_bar_, PBM_SETRANGE32, 0, kProgressMaximumBeforeFirstBatch);
  ::SendMessageW(progress_bar_, PBM_SETSTEP, 1, 0);
  ::SendMessageW(progress_bar_, PBM_SETPOS, 0, 0);
  focus_ = unpack_button_;
  ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large_icon));
  ::SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));

  open_dialog_ = std::make_unique<Win32OpenFileDialog>(window_);
  message_box_ = std::make_unique<Win32MessageBox>(window_);
  ::DragAcceptFiles(window_, TRUE);
  LayOut(DpiOf(window_));
}

MainWindow::~MainWindow() {
  if (window_ != nullptr) ::DestroyWindow(window_);
  if (font_ != nullptr) ::DeleteObject(font_);
}

void MainWindow::Show(int show_command) {
  const SIZE frame = FrameSize(DpiOf(window_));
  const Point position = DesktopCentredPosition(
      VirtualDesktop(), {static_cast<int>(frame.cx), static_cast<int>(frame.cy)});
  // A monitor of another density sends WM_DPICHANGED, which scales the window again.
  ::SetWindowPos(window_, nullptr, position.x, position.y, frame.cx, frame.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(window_, show_command);
  ::UpdateWindow(window_);
}

void MainWindow::OpenFiles(std::vector<std::filesystem::path> files) {
  if (files.empty()) return;
  given_files_ = std::move(files);
  ::PostMessageW(window_, kRunGivenFiles, 0, 0);
}

void MainWindow::RunMessageLoop() {
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab between the buttons, Space and Enter on the focused one, as in a dialog.
    if (window_ != nullptr && ::IsDialogMessageW(window_, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

void MainWindow::OnUnpackClicked() { RunBatchCommand(kUnpackCommand, *open_dialog_, *this); }

void MainWindow::OnPackClicked() { RunBatchCommand(kPackCommand, *open_dialog_, *this); }

void MainWindow::SetButtonsEnabled(bool enabled) {
  if (!enabled) {
    // A disabled button loses the focus; it comes back with the buttons.
    const HWND focus = ::GetFocus();
    if (focus != nullptr && ::IsChild(window_, focus)) focus_ = focus;
  }
  ::EnableWindow(unpack_button_, enabled);
  ::EnableWindow(pack_button_, enabled);
  if (enabled && ::GetActiveWindow() == window_ && focus_ != nullptr) ::SetFocus(focus_);
}

void MainWindow::SetProgressMaximum(int maximum) {
  ::SendMessageW(progress_bar_, PBM_SETRANGE32, 0, maximum);
}

void MainWindow::SetProgressPosition(int position) {
  const auto set_position = [this](int value) {
    ::SendMessageW(progress_bar_, PBM_SETPOS, static_cast<WPARAM>(value), 0);
  };
  // The themed bar glides forward on timer messages, which do not come during a batch, but draws a
  // step back at once: so a step forward goes one past and back, the range widened for the last.
  const int maximum = static_cast<int>(::SendMessageW(progress_bar_, PBM_GETRANGE, FALSE, 0));
  if (position > 0) {
    if (position >= maximum) ::SendMessageW(progress_bar_, PBM_SETRANGE32, 0, position + 1);
    set_position(position + 1);
    set_position(position);
    if (position >= maximum) ::SendMessageW(progress_bar_, PBM_SETRANGE32, 0, maximum);
  } else {
    set_position(position);
  }
  PaintNow(progress_bar_);
}

void MainWindow::SetBusyCursor(bool busy) {
  busy_ = busy;
  ::SetCursor(::LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
  if (busy) PaintNow(window_);
}

void MainWindow::DiscardPendingInput() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
  while (::PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
  // Clicks on the title bar and its boxes too, so that none closes or moves the window later.
  while (::PeekMessageW(&message, nullptr, WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK, PM_REMOVE)) {
  }
  while (::PeekMessageW(&message, nullptr, WM_DROPFILES, WM_DROPFILES, PM_REMOVE))
    ::DragFinish(reinterpret_cast<HDROP>(message.wParam));
}

LRESULT CALLBACK MainWindow::WindowProcedure(HWND window, UINT message, WPARAM w,
                                             LPARAM l) noexcept {
  if (message == WM_NCCREATE) {
    auto* main_window =
        static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
    main_window->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(main_window));
  }
  auto* main_window = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (main_window == nullptr) return ::DefWindowProcW(window, message, w, l);
  // An error of any other kind than the program's own ends the process here (noexcept).
  return main_window->HandleMessage(message, w, l);
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(w));
      return 0;
    case WM_DROPFILES:
      OnDrop(reinterpret_cast<HDROP>(w));
      return 0;
    case kRunGivenFiles: {
      const GivenFiles files = SortFiles(std::exchange(given_files_, {}));
      Dispatch([&] { RunGivenFiles(files, *this, *message_box_); });
      return 0;
    }
    case WM_SETCURSOR:
      if (busy_) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(w) == WA_INACTIVE) {
        const HWND focus = ::GetFocus();
        if (focus != nullptr && ::IsChild(window_, focus)) focus_ = focus;
      } else if (focus_ != nullptr && ::IsWindowEnabled(focus_)) {
        ::SetFocus(focus_);
        return 0;
      }
      break;
    case WM_DPICHANGED: {
      LayOut(HIWORD(w));
      const RECT& suggested = *reinterpret_cast<const RECT*>(l);
      ::SetWindowPos(window_, nullptr, suggested.left, suggested.top,
                     suggested.right - suggested.left, suggested.bottom - suggested.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY: {
      const LRESULT result = ::DefWindowProcW(window_, message, w, l);
      ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      return result;
    }
  }
  return ::DefWindowProcW(window_, message, w, l);
}

void MainWindow::Dispatch(const std::function<void()>& handler) {
  std::exception_ptr error;
  try {
    handler();
  } catch (...) {
    error = std::current_exception();
  }
  if (!error) return;
  if (const HWND capture = ::GetCapture(); capture != nullptr)
    ::SendMessageW(capture, WM_CANCELMODE, 0, 0);
  ShowError(*message_box_, error);
}

void MainWindow::OnCommand(int control) {
  if (control == IDOK) {
    // Enter, which the dialog manager turns into IDOK: the focused button's command.
    const HWND focus = ::GetFocus();
    if (focus == unpack_button_) control = kUnpackButtonId;
    if (focus == pack_button_) control = kPackButtonId;
  }
  if (control == kUnpackButtonId) Dispatch([this] { OnUnpackClicked(); });
  if (control == kPackButtonId) Dispatch([this] { OnPackClicked(); });
}

void MainWindow::OnDrop(HDROP drop) {
  const std::vector<std::filesystem::path> paths = DroppedPaths(drop);
  ::DragFinish(drop);
  if (busy_) return;
  const GivenFiles files = SortFiles(paths);
  Dispatch([&] { RunGivenFiles(files, *this, *message_box_); });
}

void MainWindow::LayOut(UINT dpi) {
  const HFONT font = ::CreateFontW(
      -::MulDiv(kFontPoints, static_cast<int>(dpi), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
      DEFAULT_PITCH | FF_DONTCARE, platform::WideFromUtf8(kFontFamily).c_str());
  Place(unpack_button_, kUnpackButtonBounds, dpi, font);
  Place(pack_button_, kPackButtonBounds, dpi, font);
  Place(progress_bar_, kProgressBarBounds, dpi, font);
  if (font_ != nullptr) ::DeleteObject(font_);
  font_ = font;
}

}  // namespace quib::ui::win32
