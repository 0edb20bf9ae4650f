#include "ui/win32/ufrmMain.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "ui/batch_commands.h"
#include "ui/messages.h"
#include "ui/win32/win32_message_box.h"
#include "ui/win32/win32_open_file_dialog.h"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace quib::ui::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"TForm1";
constexpr wchar_t kCaption[] = L"Quib converter";

// The layout, in pixels at 96 pixels per inch.
constexpr int kDesignDpi = 96;
constexpr SIZE kClientSize{335, 152};
struct Bounds {
  int left, top, width, height;
};
constexpr Bounds kQuibToDdsBounds{48, 24, 233, 25};
constexpr Bounds kDdsToQuibBounds{48, 80, 233, 25};
constexpr Bounds kProgressBarBounds{48, 117, 233, 17};
constexpr int kFontPoints = 8;
constexpr int kProgressMaximumBeforeFirstBatch = 100;

// Not 1 and 2, which the dialog manager sends for Enter and Escape (IDOK, IDCANCEL).
constexpr int kQuibToDdsId = 101;
constexpr int kDdsToQuibId = 102;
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
  return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

int Scale(int length, UINT dpi) { return ::MulDiv(length, static_cast<int>(dpi), kDesignDpi); }

// The frame around the client area at dpi, title bar and borders included.
SIZE FrameSize(UINT dpi) {
  RECT frame{0, 0, Scale(kClientSize.cx, dpi), Scale(kClientSize.cy, dpi)};
  using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjust_for_dpi = UserFunction<AdjustForDpi>("AdjustWindowRectExForDpi");
  if (adjust_for_dpi != nullptr) {
    adjust_for_dpi(&frame, kStyle, FALSE, kExtendedStyle, dpi);
  } else {
    ::AdjustWindowRectEx(&frame, kStyle, FALSE, kExtendedStyle);
  }
  return {frame.right - frame.left, frame.bottom - frame.top};
}

// Centred on the desktop that spans all monitors; a window larger than the desktop keeps its
// top-left corner on the desktop's, so its title bar stays reachable.
POINT DesktopCentredPosition(SIZE window) {
  const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
  return {std::max<LONG>(left + (width - window.cx) / 2, left),
          std::max<LONG>(top + (height - window.cy) / 2, top)};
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

TForm1::TForm1(HINSTANCE instance) {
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
  window_class.lpfnWndProc = &TForm1::WindowProcedure;
  window_class.hInstance = instance;
  window_class.hIcon = large_icon;
  window_class.hIconSm = small_icon;
  window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kWindowClass;
  ::RegisterClassExW(&window_class);

  // WM_NCCREATE sets Form1.
  ::CreateWindowExW(kExtendedStyle, kWindowClass, kCaption, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
  const auto child = [&](const wchar_t* control_class, const wchar_t* text, DWORD style, int id) {
    return ::CreateWindowExW(0, control_class, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                             Form1, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                             nullptr);
  };
  // In tab order.
  btnQuibToDds = child(WC_BUTTONW, L"QUIB -> DDS", WS_TABSTOP | BS_PUSHBUTTON, kQuibToDdsId);
  btnDdsToQuib = child(WC_BUTTONW, L"DDS -> QUIB", WS_TABSTOP | BS_PUSHBUTTON, kDdsToQuibId);
  ProgressBar = child(PROGRESS_CLASSW, L"", 0, 0);
  ::SendMessageW(ProgressBar, PBM_SETRANGE32, 0, kProgressMaximumBeforeFirstBatch);
  ::SendMessageW(ProgressBar, PBM_SETSTEP, 1, 0);
  ::SendMessageW(ProgressBar, PBM_SETPOS, 0, 0);
  focus_ = btnQuibToDds;
  ::SendMessageW(Form1, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large_icon));
  ::SendMessageW(Form1, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));

  OpenDialog = std::make_unique<Win32OpenFileDialog>(Form1);
  message_box_ = std::make_unique<Win32MessageBox>(Form1);
  ::DragAcceptFiles(Form1, TRUE);
  Layout(DpiOf(Form1));
}

TForm1::~TForm1() {
  if (Form1 != nullptr) ::DestroyWindow(Form1);
  if (font_ != nullptr) ::DeleteObject(font_);
}

void TForm1::Show(int show_command) {
  const SIZE frame = FrameSize(DpiOf(Form1));
  const POINT position = DesktopCentredPosition(frame);
  // A monitor of another density sends WM_DPICHANGED, which scales the window again.
  ::SetWindowPos(Form1, nullptr, position.x, position.y, frame.cx, frame.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(Form1, show_command);
  ::UpdateWindow(Form1);
}

void TForm1::OpenFiles(std::vector<std::filesystem::path> files) {
  if (files.empty()) return;
  given_files_ = std::move(files);
  ::PostMessageW(Form1, kRunGivenFiles, 0, 0);
}

void TForm1::RunMessageLoop() {
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab between the buttons, Space and Enter on the focused one, as in a dialog.
    if (Form1 != nullptr && ::IsDialogMessageW(Form1, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

void TForm1::btnQuibToDdsClick() { RunBatchCommand(kUnpackCommand, *OpenDialog, *this); }

void TForm1::btnDdsToQuibClick() { RunBatchCommand(kPackCommand, *OpenDialog, *this); }

void TForm1::SetButtonsEnabled(bool enabled) {
  if (!enabled) {
    // A disabled button loses the focus; it comes back with the buttons.
    const HWND focus = ::GetFocus();
    if (focus != nullptr && ::IsChild(Form1, focus)) focus_ = focus;
  }
  ::EnableWindow(btnQuibToDds, enabled);
  ::EnableWindow(btnDdsToQuib, enabled);
  if (enabled && ::GetActiveWindow() == Form1 && focus_ != nullptr) ::SetFocus(focus_);
}

void TForm1::SetProgressMaximum(int maximum) {
  ::SendMessageW(ProgressBar, PBM_SETRANGE32, 0, maximum);
}

void TForm1::SetProgressPosition(int position) {
  const auto set_position = [this](int value) {
    ::SendMessageW(ProgressBar, PBM_SETPOS, static_cast<WPARAM>(value), 0);
  };
  // The themed bar glides forward on timer messages, which do not come during a batch, but draws a
  // step back at once: so a step forward goes one past and back, the range widened for the last.
  const int maximum = static_cast<int>(::SendMessageW(ProgressBar, PBM_GETRANGE, FALSE, 0));
  if (position > 0) {
    if (position >= maximum) ::SendMessageW(ProgressBar, PBM_SETRANGE32, 0, position + 1);
    set_position(position + 1);
    set_position(position);
    if (position >= maximum) ::SendMessageW(ProgressBar, PBM_SETRANGE32, 0, maximum);
  } else {
    set_position(position);
  }
  PaintNow(ProgressBar);
}

void TForm1::SetBusyCursor(bool busy) {
  busy_ = busy;
  ::SetCursor(::LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
  if (busy) PaintNow(Form1);
}

void TForm1::DiscardPendingInput() {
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

LRESULT CALLBACK TForm1::WindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) noexcept {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
    form->Form1 = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm1*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr) return ::DefWindowProcW(window, message, w, l);
  // An error of any other kind than the program's own ends the process here (noexcept).
  return form->Handle(message, w, l);
}

LRESULT TForm1::Handle(UINT message, WPARAM w, LPARAM l) {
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
        if (focus != nullptr && ::IsChild(Form1, focus)) focus_ = focus;
      } else if (focus_ != nullptr && ::IsWindowEnabled(focus_)) {
        ::SetFocus(focus_);
        return 0;
      }
      break;
    case WM_DPICHANGED: {
      Layout(HIWORD(w));
      const RECT& suggested = *reinterpret_cast<const RECT*>(l);
      ::SetWindowPos(Form1, nullptr, suggested.left, suggested.top,
                     suggested.right - suggested.left, suggested.bottom - suggested.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY: {
      const LRESULT result = ::DefWindowProcW(Form1, message, w, l);
      ::SetWindowLongPtrW(Form1, GWLP_USERDATA, 0);
      Form1 = nullptr;
      return result;
    }
  }
  return ::DefWindowProcW(Form1, message, w, l);
}

void TForm1::Dispatch(const std::function<void()>& handler) {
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

void TForm1::OnCommand(int control) {
  if (control == IDOK) {
    // Enter, which the dialog manager turns into IDOK: the focused button's command.
    const HWND focus = ::GetFocus();
    if (focus == btnQuibToDds) control = kQuibToDdsId;
    if (focus == btnDdsToQuib) control = kDdsToQuibId;
  }
  if (control == kQuibToDdsId) Dispatch([this] { btnQuibToDdsClick(); });
  if (control == kDdsToQuibId) Dispatch([this] { btnDdsToQuibClick(); });
}

void TForm1::OnDrop(HDROP drop) {
  const std::vector<std::filesystem::path> paths = DroppedPaths(drop);
  ::DragFinish(drop);
  if (busy_) return;
  const GivenFiles files = SortFiles(paths);
  Dispatch([&] { RunGivenFiles(files, *this, *message_box_); });
}

void TForm1::Layout(UINT dpi) {
  const HFONT font =
      ::CreateFontW(-::MulDiv(kFontPoints, static_cast<int>(dpi), 72), 0, 0, 0, FW_NORMAL, FALSE,
                    FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
  Place(btnQuibToDds, kQuibToDdsBounds, dpi, font);
  Place(btnDdsToQuib, kDdsToQuibBounds, dpi, font);
  Place(ProgressBar, kProgressBarBounds, dpi, font);
  if (font_ != nullptr) ::DeleteObject(font_);
  font_ = font;
}

}  // namespace quib::ui::win32
