// The one place where errors reach the user: the text rule, the caption, the real box, and the
// program going on afterwards.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <new>

#include "errors/errors.h"
#include "fakes.h"
#include "support/container_builder.h"
#include "support/temp_folder.h"
#include "ui/qt/application.h"
#include "ui/qt/dialogs.h"
#include "ui_test_main.h"
#include "window_harness.h"

namespace quib::test {
namespace {

// An object whose event handler fails outside any conversion, as when the toolkit itself cannot
// allocate.
class FailingReceiver : public QObject {
 public:
  // Only the events that the test itself sends have type User, so whatever else Qt delivers to
  // this object is handled normally.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw std::bad_alloc();
    return QObject::event(event);
  }
};

}  // namespace

// The message box belongs to the one application object and is shared by all tests here, so each
// test installs the box it needs before it causes an error.
class ErrorDisplayTest : public QObject {
  Q_OBJECT

 private slots:
  void messageGetsOneFullStopAfterCharactersAboveIt_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Error - Invalid QUIB file"
                            << "Error - Invalid QUIB file.";
    QTest::newRow("digit") << "Stream read error 9"
                           << "Stream read error 9.";
    QTest::newRow("colon") << "Cannot open:"
                           << "Cannot open:.";
    QTest::newRow("question mark") << "Why?"
                                   << "Why?.";
    // The last letter is two bytes in UTF-8, 0xC3 0xA9. Where char is signed the final byte is
    // negative, so a plain comparison with '.' would wrongly leave the full stop out.
    QTest::newRow("beyond ASCII") << "Datei ungültig é"
                                  << "Datei ungültig é.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("closing bracket") << "Failed (twice)"
                                     << "Failed (twice)";
    QTest::newRow("exclamation mark") << "Failed!"
                                      << "Failed!";
    QTest::newRow("double quote") << "Cannot open \"a\""
                                  << "Cannot open \"a\"";
    QTest::newRow("space") << "Failed "
                           << "Failed ";
    QTest::newRow("empty") << ""
                           << "";
  }
  void messageGetsOneFullStopAfterCharactersAboveIt() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // Qt Test calls this slot once per row, so the box is installed anew and the count below
    // covers a single message.
    FakeMessageBox& box = InstallFakeMessageBox();
    // The exception is handed over without being thrown, so this checks the display alone and not
    // the way an error gets there.
    ui::Application::Instance()->HandleException(
        std::make_exception_ptr(Exception(message.toStdString())));
    QCOMPARE(box.shown.size(), 1u);
    QCOMPARE(box.shown[0].text, shown);
    QCOMPARE(box.shown[0].caption, QString("Quib Converter"));
    QCOMPARE(box.shown[0].icon, QMessageBox::Critical);
  }

  // Not every error comes from a conversion; none may end the program.
  void errorFromAnyEventHandlerIsShownAndTheProgramGoesOn() {
    FakeMessageBox& box = InstallFakeMessageBox();
    FailingReceiver receiver;
    QEvent event(QEvent::User);
    // Sent directly, the event is handled before this call returns. The exception has to be caught
    // on the way, or it would leave this slot.
    QCoreApplication::sendEvent(&receiver, &event);
    // A posted event belongs to the queue, which deletes it, so it is made with new, unlike the
    // one on the stack above. It covers the second route, through the event loop.
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    QCOMPARE(box.shown.size(), 2u);
    QCOMPARE(box.shown[0].text, QString("Out of memory."));
    QCOMPARE(box.shown[1].text, QString("Out of memory."));
  }

  // The real box, shown over the active main window after a failed batch, and dismissed with OK.
  void realBoxShowsTheErrorOverTheActiveWindow() {
    // The real box replaces any fake that an earlier test installed.
    ui::Application::Instance()->SetMessageBox(std::make_unique<ui::QtMessageBox>());
    TempFolder folder;
    WriteFile(folder / "bad.quib", "<b>not</b> a container");
    WriteFile(folder / "good.quib", BuildContainer(ExampleFont()));
    WindowHarness window;
    // One answer for each click on the unpack button: the first batch fails, the second succeeds.
    window.dialog->answers = {QStringList{ToQString(folder / "bad.quib")},
                              QStringList{ToQString(folder / "good.quib")}};
    window.main_window.show();
    window.main_window.activateWindow();
    QCoreApplication::processEvents();
    // The box takes the active window as its owner, so without this check a window that never
    // became active would only show up later as a wrong owner.
    QVERIFY(window.main_window.isActiveWindow());

    // The values are copied because the box is gone by the time they are checked. A QVERIFY inside
    // the timer's lambda would return from the lambda only, not from the test.
    struct SeenBox {
      QString title, text;
      QMessageBox::Icon icon;
      QMessageBox::StandardButtons buttons;
      Qt::TextFormat format;
      QWidget* owner;
      bool window_enabled_meanwhile;
    };
    std::optional<SeenBox> seen;
    QTimer poll;
    // The click below does not return while the box is open, so the box has to be read and
    // dismissed from its own event loop. The timer may fire before the box is there; it then
    // simply waits for the next round.
    connect(&poll, &QTimer::timeout, this, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      poll.stop();
      seen = SeenBox{box->windowTitle(),
                     box->text(),
                     box->icon(),
                     box->standardButtons(),
                     box->textFormat(),
                     box->parentWidget(),
                     window.UnpackButton()->isEnabled()};
      // This ends the box's event loop and lets the mouse click below return; otherwise the test
      // would hang.
      box->button(QMessageBox::Ok)->click();
    });
    poll.start(0);

    QTest::mouseClick(window.UnpackButton(), Qt::LeftButton);

    QVERIFY(seen.has_value());
    QCOMPARE(seen->title, QString("Quib Converter"));
    QCOMPARE(seen->text, QString("Error - Invalid QUIB file."));
    QCOMPARE(seen->icon, QMessageBox::Critical);
    QCOMPARE(seen->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Plain text keeps Qt from reading markup in a message, such as one that quotes a file name.
    QCOMPARE(seen->format, Qt::PlainText);
    QCOMPARE(seen->owner, &window.main_window);
    QVERIFY(seen->window_enabled_meanwhile);  // idle again before the box appeared
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // Dismissed: the window takes the next command.
    QTest::mouseClick(window.UnpackButton(), Qt::LeftButton);
    // The failed file left no outputs, and the good one has both.
    QCOMPARE(folder.Listing(), std::string("bad.quib good.dds good.quib good.xml"));
  }
};

}  // namespace quib::test

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included at the
// end, after the class is complete.
QUIB_UI_TEST_MAIN(quib::test::ErrorDisplayTest)
#include "error_display_test.moc"
