// The window as a person meets it: captions, layout, font, placement, keyboard, icon, and the
// real file dialog behind the seam.

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "fakes.h"
#include "support/temp_folder.h"
#include "ui/form_layout.h"
#include "ui/qt/dialogs.h"
#include "ui_test_main.h"
#include "window_harness.h"

namespace quib::test {
namespace {

// Runs action on the modal widget once it is up, from inside its own event loop.
void WhenModalShows(QObject* context, std::function<void(QWidget*)> action) {
  // The timer has to be started before the call that opens the dialog, because that call returns
  // only after the dialog closes. With an interval of 0 it fires on each pass of the event loop,
  // including the dialog's own, until a modal widget is there.
  auto* poll = new QTimer(context);
  QObject::connect(poll, &QTimer::timeout, context, [poll, action = std::move(action)] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      // Stopped before the action runs, so that an action which processes events cannot be entered
      // a second time. Deletion is deferred because the timer is still emitting the signal that
      // runs this lambda.
      poll->stop();
      poll->deleteLater();
      action(modal);
    }
  });
  poll->start(0);
}

}  // namespace

// QTest runs each private slot as a test, except those ending in _data, which supply the rows for
// the slot of the same name. The class has no fields: each test builds its own window or dialog,
// so the tests do not depend on their order.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void captionsAndFixedClientArea() {
    WindowHarness window;
    QCOMPARE(window.main_window.objectName(), QString("Form1"));
    QCOMPARE(window.main_window.windowTitle(), QString("Quib converter"));
    QCOMPARE(window.UnpackButton()->text(), QString("QUIB -> DDS"));
    QCOMPARE(window.PackButton()->text(), QString("DDS -> QUIB"));
    QCOMPARE(window.main_window.size(), QSize(335, 152));
    // Minimum and maximum both equal to the size are what keep the window from being resized.
    QCOMPARE(window.main_window.minimumSize(), QSize(335, 152));
    QCOMPARE(window.main_window.maximumSize(), QSize(335, 152));
  }

  // QFETCH finds a column by its name and type, so both must match between here and the test
  // below.
  void controlsStandAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("btnQuibToDds") << "btnQuibToDds" << QRect(48, 24, 233, 25);
    QTest::newRow("btnDdsToQuib") << "btnDdsToQuib" << QRect(48, 80, 233, 25);
    QTest::newRow("ProgressBar") << "ProgressBar" << QRect(48, 117, 233, 17);
  }
  void controlsStandAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    WindowHarness window;
    window.main_window.show();
    QWidget* control = window.main_window.findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->geometry(), geometry);
  }

  void progressBarBeforeTheFirstBatch() {
    WindowHarness window;
    const QProgressBar& bar = *window.ProgressBar();
    QCOMPARE(bar.minimum(), 0);
    QCOMPARE(bar.maximum(), 100);
    QCOMPARE(bar.value(), 0);
    QCOMPARE(bar.orientation(), Qt::Horizontal);
    QVERIFY(!bar.isTextVisible());
    // The bar must refuse focus for the keyboard test's "Tab, Tab" row to come back to the first
    // button.
    QCOMPARE(bar.focusPolicy(), Qt::NoFocus);
  }

  void fontIsTahomaOrTheDesktopSansAtEightPoints() {
    WindowHarness window;
    const QFont font = window.main_window.font();
    QCOMPARE(font.pointSize(), 8);
    // Either outcome is right, depending on the fonts installed on the machine that runs the test.
    const QString expected = QFontDatabase::families().contains("Tahoma", Qt::CaseInsensitive)
                                 ? QString("Tahoma")
                                 : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    QCOMPARE(font.family(), expected);
    QCOMPARE(window.UnpackButton()->font(), font);
  }

  void windowIsPlacedCentredOnTheDesktop() {
    WindowHarness window;
    window.main_window.show();
    // Starts null, and uniting with a null rectangle gives the other one unchanged. Two 1920x1080
    // screens side by side thus give 0, 0, 3840, 1080.
    QRect desktop;  // all screens
    for (const QScreen* screen : QGuiApplication::screens()) desktop |= screen->geometry();
    // The frame includes title bar and borders, and pos() is likewise the frame's corner, so both
    // sides of the comparison speak of the outer window.
    const QSize frame = window.main_window.frameGeometry().size();
    const ui::Point position = ui::DesktopCentredPosition(
        {desktop.left(), desktop.top(), desktop.width(), desktop.height()},
        {frame.width(), frame.height()});
    QCOMPARE(window.main_window.pos(), QPoint(position.x, position.y));
  }

  void windowCarriesTheApplicationIcon() {
    WindowHarness window;
    const QList<QSize> sizes = window.main_window.windowIcon().availableSizes();
    for (int size : {16, 24, 32, 48, 64, 128, 256}) QVERIFY(sizes.contains(QSize(size, size)));
  }

  // The file name preset in the dialog tells which button acted: "*.quib" for the first, "*.dds"
  // for the second. Two Tabs wrap round to the first button.
  void keyboardFocusTabAndActivation_data() {
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("opened_with");
    QTest::newRow("Space on the first button") << 0 << int(Qt::Key_Space) << "*.quib";
    QTest::newRow("Enter on the first button") << 0 << int(Qt::Key_Return) << "*.quib";
    QTest::newRow("keypad Enter on the first button") << 0 << int(Qt::Key_Enter) << "*.quib";
    QTest::newRow("Tab, Space") << 1 << int(Qt::Key_Space) << "*.dds";
    QTest::newRow("Tab, Enter") << 1 << int(Qt::Key_Return) << "*.dds";
    QTest::newRow("Tab, Tab skips the bar, Enter") << 2 << int(Qt::Key_Return) << "*.quib";
  }
  void keyboardFocusTabAndActivation() {
    QFETCH(int, tabs);
    QFETCH(int, key);
    QFETCH(QString, opened_with);
    WindowHarness window;
    window.main_window.show();
    window.main_window.activateWindow();
    // Activation arrives through the event loop, and the focus widget is settled only after it.
    QCoreApplication::processEvents();
    QVERIFY(window.main_window.isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), window.UnpackButton());

    // The focus widget is asked for anew at each key, since every Tab moves it.
    for (int i = 0; i < tabs; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

    // The script of answers is empty, so the opening is recorded and then cancelled, and no batch
    // starts. The count also guards the index below.
    QCOMPARE(window.dialog->openings.size(), 1u);
    QCOMPARE(QString::fromStdString(window.dialog->openings[0].file_name), opened_with);
  }

  // The real dialog, as the window sets it up: file-name box and filter preset, several existing
  // files can be chosen, and they come back in the order given.
  void realDialogIsPresetAndReturnsTheChosenFiles() {
    TempFolder folder;
    WriteFile(folder / "b.quib", "b");
    WriteFile(folder / "a.quib", "a");
    QWidget owner;
    ui::QtOpenFileDialog dialog(&owner);
    dialog.SetFileName("*.quib");
    dialog.SetFilter({"Quib files (*.quib)", "*.quib"});

    QString box_text;
    QStringList filters;
    // Starts at a mode other than the expected one, so the comparison below cannot pass unless the
    // lambda has run.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    WhenModalShows(this, [&](QWidget* modal) {
      auto* file_dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(file_dialog != nullptr);
      filters = file_dialog->nameFilters();
      mode = file_dialog->fileMode();
      box_text = file_dialog->findChild<QLineEdit*>("fileNameEdit")->text();
      // Ends the dialog's event loop as a cancel, which Execute() must report as no value.
      file_dialog->reject();
    });
    QVERIFY(!dialog.Execute().has_value());
    QCOMPARE(box_text, QString("*.quib"));
    QCOMPARE(filters, QStringList{"Quib files (*.quib)"});
    QCOMPARE(mode, QFileDialog::ExistingFiles);

    WhenModalShows(this, [&](QWidget* modal) {
      auto* file_dialog = qobject_cast<QFileDialog*>(modal);
      // The bare names typed below are looked up in this folder. Several names in one box are each
      // put in quotes.
      file_dialog->setDirectory(ToQString(folder.Path()));
      file_dialog->findChild<QLineEdit*>("fileNameEdit")->setText("\"b.quib\" \"a.quib\"");
      // accept() is protected in QFileDialog, so it is called by name through the meta-object.
      QMetaObject::invokeMethod(file_dialog, "accept");
    });
    const std::optional<std::vector<std::filesystem::path>> chosen = dialog.Execute();
    QVERIFY(chosen.has_value());
    // b before a, as typed, shows that the result is not sorted. The inner parentheses keep the
    // comma in the braces from splitting the macro's argument.
    QVERIFY((*chosen == std::vector{folder / "b.quib", folder / "a.quib"}));
  }

  // The real dialog's completion list never outlives it, and its columns are not cut.
  void realDialogLeavesNoPopupAndShowsItsColumnsWhole() {
    TempFolder folder;
    // Both names begin with "ab", so the prefix set below leaves the completer two entries to
    // list.
    WriteFile(folder / "abc.quib", "a");
    WriteFile(folder / "abd.quib", "b");
    QWidget owner;
    ui::QtOpenFileDialog dialog(&owner);
    dialog.SetFileName("*.quib");
    dialog.SetFilter({"Quib files (*.quib)", "*.quib"});

    QCompleter* completer = nullptr;
    int columns_width = 0;
    int view_width = 0;
    WhenModalShows(this, [&](QWidget* modal) {
      auto* file_dialog = qobject_cast<QFileDialog*>(modal);
      // Only the detail view has columns, so it is chosen before anything is measured.
      file_dialog->setViewMode(QFileDialog::Detail);
      file_dialog->setDirectory(ToQString(folder.Path()));
      auto* view = file_dialog->findChild<QTreeView*>("treeView");
      QVERIFY(view != nullptr);
      for (int column = 0; column < view->header()->count(); ++column) {
        // Adds up the widths the headers ask for, not those they have, so a squeezed column still
        // counts in full.
        columns_width += view->header()->sectionSizeHint(column);
      }
      view_width = view->viewport()->width();
      auto* box = file_dialog->findChild<QLineEdit*>("fileNameEdit");
      // A complete name of an existing file, which lets the accept below close the dialog while
      // the list is open.
      box->setText("abc.quib");
      completer = box->completer();
      QVERIFY(completer != nullptr);
      completer->setCompletionPrefix("ab");
      completer->complete();  // the list a typed path opens
      QMetaObject::invokeMethod(file_dialog, "accept");
    });
    dialog.Execute();
    QVERIFY(completer != nullptr);
    // The popup is a window of its own, so a closed dialog does not by itself prove that the list
    // has gone.
    QVERIFY(!completer->popup()->isVisible());
    QVERIFY2(columns_width <= view_width,
             qPrintable(QString("columns %1 > view %2").arg(columns_width).arg(view_width)));
  }

  void closingTheWindowEndsTheProgramWithStatusZero() {
    WindowHarness window;
    window.main_window.show();
    // Queued before exec(), which blocks; the close then runs on the loop's first pass. With the
    // last window closed the loop ends and exec() returns its status.
    QTimer::singleShot(0, &window.main_window, &QWidget::close);
    QCOMPARE(QApplication::exec(), 0);
  }
};

}  // namespace quib::test

// Supplies main(), which creates the application object before the test class, as widgets need
// one. The .moc include has to follow the class, because the code it brings in defines that
// class's meta-object.
QUIB_UI_TEST_MAIN(quib::test::MainWindowTest)
#include "main_window_test.moc"
