// quib-converter: the window. Command-line arguments are not used; the program keeps no settings.

#include "platform/process.h"
#include "ui/application.h"
#include "ui/ufrmMain.h"

int main(int argc, char** argv) {
  // QApplication also takes the user's locale, which descriptor numbers are read in.
  quib::ui::Application application(argc, argv);
  quib::platform::PrepareProcessForConversions();
  quib::ui::TForm1 Form1;
  Form1.show();
  return application.exec();
}
