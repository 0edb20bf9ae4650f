// quib-converter: the window. Files given on the command line (as a file manager's "Open with"
// gives them) are converted as one batch once the window is shown; without any, start-up is the
// window alone. The program keeps no settings.

#include <filesystem>
#include <vector>

#include "platform/process.h"
#include "ui/qt/application.h"
#include "ui/qt/main_window.h"

int main(int argc, char** argv) {
  // QApplication also takes the user's locale, which descriptor numbers are read in. It takes its
  // own options out of argv; what is left are files, byte for byte as given.
  quib::ui::Application application(argc, argv);
  quib::platform::PrepareProcessForConversions();
  quib::ui::MainWindow window;
  window.show();
  window.OpenFiles(std::vector<std::filesystem::path>(argv + 1, argv + argc));
  return application.exec();
}
