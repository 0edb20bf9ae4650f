// quib-converter.exe: the window on Windows. Files given on the command line (Explorer's "Open
// with", or a drop on the program's icon) are converted as one batch once the window is shown;
// without any, start-up is the window alone. The program keeps no settings.

#include "ui/win32/main_window.h"
// After windows.h, which they build on.
#include <commctrl.h>
#include <objbase.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/path_text.h"
#include "platform/process.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
  // A single-threaded apartment on this, the one thread, before any window: the file dialog's
  // shell parts need COM.
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_PROGRESS_CLASS;
  ::InitCommonControlsEx(&controls);
  quib::platform::PrepareProcessForConversions();

  std::vector<std::filesystem::path> files;
  for (const std::string& argument : quib::platform::Utf8Arguments(0, nullptr))
    files.push_back(quib::platform::PathFromText(argument));
  {
    quib::ui::win32::MainWindow window(instance);
    window.Show(show_command);
    window.OpenFiles(std::move(files));
    window.RunMessageLoop();
  }
  if (SUCCEEDED(com)) ::CoUninitialize();
  return 0;
}
