// quib-converter: the window. Command-line arguments are not used; the program keeps no settings.

#include "ui/application.h"
#include "ui/ufrmMain.h"

int main(int argc, char** argv) {
  quib::ui::Application application(argc, argv);
  quib::ui::TForm1 Form1;
  Form1.show();
  return application.exec();
}
