// The two batch commands on real files: what is converted, in which order, how the window shows
// it, and what is left when a file fails.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <utility>
#include <vector>

#include "fakes.h"
#include "support/container_builder.h"
#include "support/temp_folder.h"
#include "ui_test_main.h"
#include "window_harness.h"

namespace quib::test {

class BatchCommandTest : public QObject {
  Q_OBJECT

 private:
  FakeMessageBox* box_ = nullptr;
  std::string container_ = BuildContainer(ExampleFont());

 private slots:
  void init() { box_ = &InstallFakeMessageBox(); }

  void cancelChangesNothing_data() {
    QTest::addColumn<bool>("pack");
    QTest::newRow("QUIB -> DDS") << false;
    QTest::newRow("DDS -> QUIB") << true;
  }
  void cancelChangesNothing() {
    QFETCH(bool, pack);
    TempFolder folder;
    WriteFile(folder / "font.quib", container_);
    WriteFile(folder / "font.dds", "texture");
    WindowHarness window;
    QProgressBar& bar = *window.ProgressBar();
    QSignalSpy value_changes(&bar, &QProgressBar::valueChanged);

    QTest::mouseClick(pack ? window.PackButton() : window.UnpackButton(), Qt::LeftButton);

    QCOMPARE(window.dialog->openings.size(), 1u);
    QVERIFY(window.UnpackButton()->isEnabled());
    QVERIFY(window.PackButton()->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(value_changes.count(), 0);
    QCOMPARE(bar.maximum(), 100);
    QCOMPARE(bar.value(), 0);
    QCOMPARE(folder.Listing(), std::string("font.dds font.quib"));
    QCOMPARE(ReadFile(folder / "font.quib"), container_);
    QCOMPARE(box_->shown.size(), 0u);
  }

  // Seen from inside the batch after each step: which outputs exist, and whether the window is
  // locked with the busy pointer.
  void convertsInTheChosenOrderAndStepsPerFinishedFile() {
    TempFolder folder;
    for (const char* name : {"a", "b", "c"})
      WriteFile(folder / (name + std::string(".quib")), container_);
    WindowHarness window;
    window.dialog->answers = {
        QStringList{ToQString(folder / "c.quib"), ToQString(folder / "a.quib"),
                    ToQString(folder / "b.quib")},
        QStringList{ToQString(folder / "b.quib")}};

    std::vector<BatchStep> steps;
    RecordBatchSteps(this, window, folder, steps);

    QTest::mouseClick(window.UnpackButton(), Qt::LeftButton);

    const std::string all = "a.dds a.quib a.xml b.quib c.dds c.quib c.xml";
    QCOMPARE(steps.size(), 4u);
    QCOMPARE(steps[0].listing, std::string("a.quib b.quib c.dds c.quib c.xml"));
    QCOMPARE(steps[1].listing, std::string("a.dds a.quib a.xml b.quib c.dds c.quib c.xml"));
    QCOMPARE(steps[2].listing,
             std::string("a.dds a.quib a.xml b.dds b.quib b.xml c.dds c.quib c.xml"));
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(steps[i].value, i + 1);
      QCOMPARE(steps[i].maximum, 3);
      QVERIFY(steps[i].locked);
      QVERIFY(steps[i].busy_pointer);
    }
    QCOMPARE(steps[3].value, 0);                   // the clean-up empties the bar
    QCOMPARE(window.ProgressBar()->maximum(), 3);  // and leaves the last batch's range
    QVERIFY(window.UnpackButton()->isEnabled());
    QVERIFY(window.PackButton()->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(box_->shown.size(), 0u);  // no completion message

    // A second batch takes its range from its own file count.
    steps.clear();
    QTest::mouseClick(window.UnpackButton(), Qt::LeftButton);
    QCOMPARE(steps.size(), 2u);
    QCOMPARE(steps[0].value, 1);
    QCOMPARE(steps[0].maximum, 1);
    QCOMPARE(steps[1].value, 0);
    QCOMPARE(window.ProgressBar()->maximum(), 1);
  }

  void failureStopsTheBatchAndIsShownOverTheIdleWindow_data() {
    QTest::addColumn<std::string>("second_file");  // what b.quib holds; empty: it does not exist
    QTest::addColumn<QString>("message");          // the box's text, with %1 for b.quib's path
    QTest::newRow("not a container")
        << std::string("not a container") << QString("Error - Invalid QUIB file.");
    QTest::newRow("missing file") << std::string()
                                  << QString("Cannot open file \"%1\". No such file or directory.");
  }
  void failureStopsTheBatchAndIsShownOverTheIdleWindow() {
    QFETCH(std::string, second_file);
    QFETCH(QString, message);
    TempFolder folder;
    WriteFile(folder / "a.quib", container_);
    if (!second_file.empty()) WriteFile(folder / "b.quib", second_file);
    WriteFile(folder / "c.quib", container_);
    WriteFile(folder / "c.xml", "old descriptor");
    WindowHarness window;
    const QString b = ToQString(folder / "b.quib");
    window.dialog->answers = {
        QStringList{ToQString(folder / "a.quib"), b, ToQString(folder / "c.quib")},
        QStringList{ToQString(folder / "c.quib")}};

    struct Moment {
      int bar_value;
      bool idle;
    };
    std::vector<Moment> while_box_up;
    box_->on_show = [&] {
      while_box_up.push_back(
          {window.ProgressBar()->value(), window.UnpackButton()->isEnabled() &&
                                              window.PackButton()->isEnabled() &&
                                              QApplication::overrideCursor() == nullptr});
    };

    QTest::mouseClick(window.UnpackButton(), Qt::LeftButton);

    QCOMPARE(box_->shown.size(), 1u);
    QCOMPARE(box_->shown[0].text, message.contains("%1") ? message.arg(b) : message);
    QCOMPARE(while_box_up.size(), 1u);
    QCOMPARE(while_box_up[0].bar_value, 0);
    QVERIFY(while_box_up[0].idle);
    // a.quib converted; nothing written for b.quib; c.quib's old outputs untouched.
    QCOMPARE(folder.Listing(),
             std::string(second_file.empty() ? "a.dds a.quib a.xml c.quib c.xml"
                                             : "a.dds a.quib a.xml b.quib c.quib c.xml"));
    QCOMPARE(ReadFile(folder / "c.xml"), std::string("old descriptor"));

    // The window takes the next command at once.
    QTest::mouseClick(window.UnpackButton(), Qt::LeftButton);
    QCOMPARE(box_->shown.size(), 1u);
    QVERIFY(ReadFile(folder / "c.xml") != "old descriptor");
  }

  // Packing on real files: each chosen texture with the descriptor of its name becomes a
  // container, in the order chosen; a texture without its descriptor stops the batch there.
  void packCommandPacksEachChosenTextureInOrder() {
    TempFolder folder;
    TestFont first = ExampleFont();
    first.payload = "first texture";
    TestFont second;
    second.size = 12;
    second.payload = "second";
    for (const auto& [name, font] :
         {std::pair{"a", first}, std::pair{"b", second}, std::pair{"d", first}}) {
      WriteFile(folder / (name + std::string(".xml")), BuildDescriptor(font));
      WriteFile(folder / (name + std::string(".dds")), BuildTexture(font));
    }
    WriteFile(folder / "c.dds", BuildTexture(first));  // no c.xml
    WindowHarness window;
    window.dialog->answers = {QStringList{ToQString(folder / "b.dds"), ToQString(folder / "a.dds"),
                                          ToQString(folder / "c.dds"),
                                          ToQString(folder / "d.dds")}};
    std::vector<std::string> listings;
    connect(window.ProgressBar(), &QProgressBar::valueChanged, this,
            [&](int) { listings.push_back(folder.Listing()); });

    QTest::mouseClick(window.PackButton(), Qt::LeftButton);

    QCOMPARE(listings.size(), 3u);  // two steps, then the clean-up
    QCOMPARE(listings[0], std::string("a.dds a.xml b.dds b.quib b.xml c.dds d.dds d.xml"));
    QCOMPARE(listings[1], std::string("a.dds a.quib a.xml b.dds b.quib b.xml c.dds d.dds d.xml"));
    QCOMPARE(listings[2], listings[1]);
    QCOMPARE(ReadFile(folder / "a.quib"), BuildContainer(first));
    QCOMPARE(ReadFile(folder / "b.quib"), BuildContainer(second));
    QCOMPARE(window.ProgressBar()->maximum(), 4);
    QCOMPARE(box_->shown.size(), 1u);
    QCOMPARE(box_->shown[0].text, QString("Cannot open file \"%1\". No such file or directory.")
                                      .arg(ToQString(folder / "c.xml")));
  }

  void eachCommandOpensTheDialogWithItsOwnNameAndFilter() {
    WindowHarness window;
    QTest::mouseClick(window.UnpackButton(), Qt::LeftButton);
    QTest::mouseClick(window.PackButton(), Qt::LeftButton);
    QTest::mouseClick(window.UnpackButton(), Qt::LeftButton);

    const FakeOpenFileDialog::Opening unpack{"*.quib", {"Quib files (*.quib)", "*.quib"}};
    const FakeOpenFileDialog::Opening pack{"*.dds", {"DDS files (*.dds)", "*.dds"}};
    QVERIFY((window.dialog->openings == std::vector{unpack, pack, unpack}));
  }

  // Clicks and keys made while the batch kept the event loop waiting sit in the queue; once the
  // buttons are enabled again they must not start a second batch.
  void inputQueuedDuringABatchIsDiscarded() {
    TempFolder folder;
    WriteFile(folder / "a.quib", container_);
    WindowHarness window;
    QPushButton* button = window.UnpackButton();
    window.dialog->answers = {QStringList{ToQString(folder / "a.quib")}, std::nullopt};
    connect(window.ProgressBar(), &QProgressBar::valueChanged, this, [&](int value) {
      if (value != 1) return;
      const QPointF centre = QRectF(button->rect()).center();
      for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(
            button, new QMouseEvent(type, centre, button->mapToGlobal(centre), Qt::LeftButton,
                                    Qt::LeftButton, Qt::NoModifier));
      }
      for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QCoreApplication::postEvent(button, new QKeyEvent(type, Qt::Key_Space, Qt::NoModifier));
        QCoreApplication::postEvent(button, new QKeyEvent(type, Qt::Key_Return, Qt::NoModifier));
      }
    });

    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();  // what the event loop does next

    QCOMPARE(window.dialog->openings.size(), 1u);
    // Input made after the batch works as usual.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(window.dialog->openings.size(), 2u);
  }
};

}  // namespace quib::test

QUIB_UI_TEST_MAIN(quib::test::BatchCommandTest)
#include "batch_command_test.moc"
