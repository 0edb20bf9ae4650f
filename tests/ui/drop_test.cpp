// Files dropped on the window: which drops it takes, how a dropped batch runs, and how it turns
// away what it cannot take and whatever comes while it is busy.

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <string>
#include <vector>

#include "fakes.h"
#include "support/container_builder.h"
#include "support/temp_folder.h"
#include "ui_test_main.h"
#include "window_harness.h"

namespace quib::test {
namespace {

// A URL as a file manager writes it: percent-encoded bytes, whatever the name's encoding.
QUrl FileUrl(const std::filesystem::path& path, const QByteArray& host = {}) {
  return QUrl::fromEncoded("file://" + host +
                           QByteArray::fromStdString(path.string()).toPercentEncoding("/"));
}

std::unique_ptr<QMimeData> Dragged(const QList<QUrl>& urls) {
  auto data = std::make_unique<QMimeData>();
  data->setUrls(urls);
  return data;
}

constexpr Qt::DropActions kCopyOrMove = Qt::CopyAction | Qt::MoveAction;

// A drag of data entering the window; whether the window takes it.
bool DragEnter(QWidget& window, const QMimeData& data, Qt::DropActions actions = kCopyOrMove) {
  QDragEnterEvent enter(window.rect().center(), actions, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &enter);
  return enter.isAccepted();
}

struct DropAnswer {
  bool enter_accepted = false;
  bool drop_accepted = false;
  Qt::DropAction action = Qt::IgnoreAction;
};

// The drop after the drag has entered, and the window's answer to it.
DropAnswer Drop(QWidget& window, const QMimeData& data, Qt::DropActions actions = kCopyOrMove) {
  QDropEvent drop(QPointF(window.rect().center()), actions, &data, Qt::NoButton, Qt::NoModifier);
  // A file manager proposes a move when the files stay on the same disk.
  drop.setDropAction(Qt::MoveAction);
  QCoreApplication::sendEvent(&window, &drop);
  return {true, drop.isAccepted(), drop.dropAction()};
}

// Drags data onto the window and drops it there, then lets the event loop run what the drop
// left for it. (Qt hands a widget the drop only when it took the drag's entering.)
DropAnswer DragAndDrop(QWidget& window, const QMimeData& data,
                       Qt::DropActions actions = kCopyOrMove) {
  DropAnswer answer;
  answer.enter_accepted = DragEnter(window, data, actions);
  if (answer.enter_accepted) answer = Drop(window, data, actions);
  QCoreApplication::processEvents();
  return answer;
}

// A whole drag and drop waiting in the event queue, as one made on a window that is busy.
void PostDragAndDrop(QWidget& window, const QMimeData& data) {
  const QPoint centre = window.rect().center();
  QCoreApplication::postEvent(
      &window, new QDragEnterEvent(centre, kCopyOrMove, &data, Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(
      &window, new QDropEvent(QPointF(centre), kCopyOrMove, &data, Qt::NoButton, Qt::NoModifier));
}

// a.quib for a batch, chosen in the dialog or dropped (first), and b.quib for a drag that comes
// while it runs (second).
struct TwoContainers {
  explicit TwoContainers(const std::string& container) {
    WriteFile(folder / "a.quib", container);
    WriteFile(folder / "b.quib", container);
    window.dialog->answers = {QStringList{ToQString(folder / "a.quib")}};
  }
  TempFolder folder;
  WindowHarness window;
  std::unique_ptr<QMimeData> first = Dragged({FileUrl(folder / "a.quib")});
  std::unique_ptr<QMimeData> second = Dragged({FileUrl(folder / "b.quib")});
};

bool Idle(WindowHarness& window) {
  return window.UnpackButton()->isEnabled() && window.PackButton()->isEnabled() &&
         QApplication::overrideCursor() == nullptr && window.ProgressBar()->value() == 0;
}

}  // namespace

class DropTest : public QObject {
  Q_OBJECT

 private:
  FakeMessageBox* box_ = nullptr;
  std::string container_ = BuildContainer(ExampleFont());

  // Containers a.quib, b.quib and A.QUIB; fonts c (c.dds, c.xml) and B (B.DDS, B.xml).
  void WriteFonts(const TempFolder& folder) {
    for (const char* name : {"a.quib", "b.quib", "A.QUIB"}) WriteFile(folder / name, container_);
    for (const char* name : {"c", "B"}) {
      WriteFile(folder / (name + std::string(".xml")), BuildDescriptor(ExampleFont()));
    }
    WriteFile(folder / "c.dds", BuildTexture(ExampleFont()));
    WriteFile(folder / "B.DDS", BuildTexture(ExampleFont()));
  }

 private slots:
  void init() { box_ = &InstallFakeMessageBox(); }

  // Seen from inside the batch after each step: which outputs exist, and whether the window is
  // locked with the busy pointer.
  void droppedFilesRunAsOneBatchInTheOrderDropped_data() {
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("listings");  // after each file
    QTest::newRow("two containers")
        << QStringList{"b.quib", "localhost:a.quib"}
        << QStringList{"A.QUIB B.DDS B.xml a.quib b.dds b.quib b.xml c.dds c.xml",
                       "A.QUIB B.DDS B.xml a.dds a.quib a.xml b.dds b.quib b.xml c.dds c.xml"};
    QTest::newRow("containers and textures mixed, any letter case")
        << QStringList{"c.dds", "A.QUIB", "B.DDS"}
        << QStringList{"A.QUIB B.DDS B.xml a.quib b.quib c.dds c.quib c.xml",
                       "A.QUIB A.dds A.xml B.DDS B.xml a.quib b.quib c.dds c.quib c.xml",
                       "A.QUIB A.dds A.xml B.DDS B.quib B.xml a.quib b.quib c.dds c.quib c.xml"};
  }
  void droppedFilesRunAsOneBatchInTheOrderDropped() {
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, listings);
    TempFolder folder;
    WriteFonts(folder);
    WindowHarness window;
    QVERIFY(window.main_window.acceptDrops());
    QList<QUrl> urls;
    for (const QString& name : dropped) {
      const bool on_localhost = name.startsWith("localhost:");
      urls.append(FileUrl(folder / name.section(':', -1).toStdString(),
                          on_localhost ? QByteArray("localhost") : QByteArray()));
    }

    std::vector<BatchStep> steps;
    RecordBatchSteps(this, window, folder, steps);

    const DropAnswer answer = DragAndDrop(window.main_window, *Dragged(urls));

    QVERIFY(answer.enter_accepted);
    QVERIFY(answer.drop_accepted);
    QCOMPARE(answer.action, Qt::CopyAction);  // never a move: the file manager keeps its files
    const auto count = static_cast<std::size_t>(listings.size());
    QCOMPARE(steps.size(), count + 1);
    for (std::size_t i = 0; i < count; ++i) {
      QCOMPARE(QString::fromStdString(steps[i].listing), listings[static_cast<int>(i)]);
      QCOMPARE(steps[i].value, static_cast<int>(i) + 1);
      QCOMPARE(steps[i].maximum, static_cast<int>(count));
      QVERIFY(steps[i].locked);
      QVERIFY(steps[i].busy_pointer);
    }
    QCOMPARE(steps[count].value, 0);  // the clean-up empties the bar
    QVERIFY(Idle(window));
    QCOMPARE(box_->shown.size(), 0u);
  }

  // Bytes that are not UTF-8 are as good a file name as any on Linux.
  void nameThatIsNotUtf8IsConverted() {
    TempFolder folder;
    WriteFile(folder / "caf\xe9.quib", container_);
    WindowHarness window;

    DragAndDrop(window.main_window, *Dragged({FileUrl(folder / "caf\xe9.quib")}));

    QCOMPARE(box_->shown.size(), 0u);
    QCOMPARE(ReadFile(folder / "caf\xe9.xml"), BuildDescriptor(ExampleFont()));
    QVERIFY(std::filesystem::exists(folder / "caf\xe9.dds"));
  }

  void failureStopsTheDroppedBatchAndIsShownOverTheIdleWindow() {
    TempFolder folder;
    WriteFile(folder / "a.quib", container_);
    WriteFile(folder / "b.quib", "not a container");
    WriteFile(folder / "c.quib", container_);
    WindowHarness window;
    bool idle_under_box = false;
    box_->on_show = [&] { idle_under_box = Idle(window); };

    DragAndDrop(window.main_window,
                *Dragged({FileUrl(folder / "a.quib"), FileUrl(folder / "b.quib"),
                          FileUrl(folder / "c.quib")}));

    QCOMPARE(box_->shown.size(), 1u);
    QCOMPARE(box_->shown[0].text, QString("Error - Invalid QUIB file."));
    QCOMPARE(box_->shown[0].icon, QMessageBox::Critical);
    QVERIFY(idle_under_box);
    QCOMPARE(folder.Listing(), std::string("a.dds a.quib a.xml b.quib c.quib"));
  }

  // Files given on the program's command line run as a drop of them would, once the event loop
  // runs; the window is locked from the start, so no click comes first.
  void filesGivenAtStartRunAsADropOfThem() {
    TempFolder folder;
    WriteFonts(folder);
    WriteFile(folder / "notes.txt", "x");
    WindowHarness window;

    window.main_window.OpenFiles({folder / "a.quib", folder / "c.dds"});
    QVERIFY(!window.UnpackButton()->isEnabled());
    QCoreApplication::processEvents();

    QCOMPARE(box_->shown.size(), 0u);
    QCOMPARE(folder.Listing(),
             std::string("A.QUIB B.DDS B.xml a.dds a.quib a.xml b.quib c.dds c.quib c.xml "
                         "notes.txt"));
    QVERIFY(Idle(window));

    window.main_window.OpenFiles({folder / "notes.txt", folder / "b.quib"});
    QCoreApplication::processEvents();
    QCOMPARE(box_->shown.size(), 1u);
    QCOMPARE(box_->shown[0].icon, QMessageBox::Warning);
    QVERIFY(box_->shown[0].text.endsWith(ToQString(folder / "notes.txt")));
    QVERIFY(!std::filesystem::exists(folder / "b.xml"));
    QVERIFY(Idle(window));
  }

  // Any file the window cannot take turns the whole drop down, and the box names each of them.
  void dropWithFilesItCannotTakeStartsNothing_data() {
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("refused");
    QTest::newRow("a text file among fonts")
        << QStringList{"a.quib", "notes.txt", "c.dds"} << QStringList{"notes.txt"};
    QTest::newRow("a folder named like a container")
        << QStringList{"fonts.quib", "a.quib"} << QStringList{"fonts.quib"};
    QTest::newRow("no extension, and one after the font's")
        << QStringList{"README", "a.quib", "a.quib.bak"} << QStringList{"README", "a.quib.bak"};
  }
  void dropWithFilesItCannotTakeStartsNothing() {
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, refused);
    TempFolder folder;
    WriteFonts(folder);
    for (const char* name : {"notes.txt", "README", "a.quib.bak"}) WriteFile(folder / name, "x");
    std::filesystem::create_directory(folder / "fonts.quib");
    const std::string before = folder.Listing();
    WindowHarness window;
    QList<QUrl> urls;
    for (const QString& name : dropped) urls.append(FileUrl(folder / name.toStdString()));
    bool idle_under_box = false;
    box_->on_show = [&] { idle_under_box = Idle(window); };

    const DropAnswer answer = DragAndDrop(window.main_window, *Dragged(urls));

    QVERIFY(answer.enter_accepted);  // so that the drop can say why it is turned down
    QVERIFY(!answer.drop_accepted);
    QStringList lines{
        "Nothing was converted. Only .quib and .dds files can be dropped here, and "
        "these are not:"};
    for (const QString& name : refused) lines.append(ToQString(folder / name.toStdString()));
    QCOMPARE(box_->shown.size(), 1u);
    QCOMPARE(box_->shown[0].text, lines.join('\n'));
    QCOMPARE(box_->shown[0].caption, QString("Quib Converter"));
    QCOMPARE(box_->shown[0].icon, QMessageBox::Warning);
    QVERIFY(idle_under_box);
    QCOMPARE(folder.Listing(), before);
    QCOMPARE(window.ProgressBar()->maximum(), 100);  // no batch started
  }

  // Drags that are not files on this machine, or that offer no copy, are not taken at all.
  void dragThatIsNotOfLocalFilesIsRefused_data() {
    QTest::addColumn<QStringList>("urls");  // a bare name stands for that file in the folder
    QTest::addColumn<int>("actions");
    const int copy_or_move = Qt::CopyAction | Qt::MoveAction;
    QTest::newRow("web address") << QStringList{"https://example.com/a.quib"} << copy_or_move;
    QTest::newRow("file on another host")
        << QStringList{"file://fileserver/fonts/a.quib"} << copy_or_move;
    QTest::newRow("local file with a web address")
        << QStringList{"a.quib", "https://example.com/b.quib"} << copy_or_move;
    QTest::newRow("text, no URLs") << QStringList{} << copy_or_move;
    QTest::newRow("move only") << QStringList{"a.quib"} << int(Qt::MoveAction);
  }
  void dragThatIsNotOfLocalFilesIsRefused() {
    QFETCH(QStringList, urls);
    QFETCH(int, actions);
    TempFolder folder;
    WriteFile(folder / "a.quib", container_);
    WindowHarness window;
    QList<QUrl> list;
    for (const QString& url : urls)
      list.append(url.contains("://") ? QUrl(url) : FileUrl(folder / url.toStdString()));
    const std::unique_ptr<QMimeData> data = Dragged(list);
    if (list.isEmpty()) data->setText("a.quib");

    const DropAnswer answer = DragAndDrop(window.main_window, *data, Qt::DropActions(actions));

    QVERIFY(!answer.enter_accepted);
    QVERIFY(!answer.drop_accepted);
    QCOMPARE(box_->shown.size(), 0u);
    QCOMPARE(folder.Listing(), std::string("a.quib"));
    QVERIFY(Idle(window));
  }

  // The batch keeps the event loop waiting; a drag that reaches the window meanwhile, at once or
  // queued until the batch is over, must not start another batch.
  void dragsWhileABatchRunsAreRefused_data() {
    QTest::addColumn<bool>("dropped_batch");
    QTest::newRow("batch from the dialog") << false;
    QTest::newRow("batch from a drop") << true;
  }
  void dragsWhileABatchRunsAreRefused() {
    QFETCH(bool, dropped_batch);
    TwoContainers fixture(container_);
    auto& [folder, window, first, second] = fixture;
    std::optional<bool> entered_meanwhile;
    connect(window.ProgressBar(), &QProgressBar::valueChanged, this, [&](int value) {
      if (value != 1 || entered_meanwhile) return;
      entered_meanwhile = DragEnter(window.main_window, *second);
      PostDragAndDrop(window.main_window, *second);
    });

    if (dropped_batch) {
      DragAndDrop(window.main_window, *first);
    } else {
      QTest::mouseClick(window.UnpackButton(), Qt::LeftButton);
    }
    QCoreApplication::processEvents();  // what the event loop does next

    QCOMPARE(entered_meanwhile, std::optional<bool>(false));
    QCOMPARE(folder.Listing(), std::string("a.dds a.quib a.xml b.quib"));
    QCOMPARE(box_->shown.size(), 0u);
    QVERIFY(Idle(window));

    // A drop after the batch works as usual.
    QVERIFY(DragAndDrop(window.main_window, *second).drop_accepted);
    QCOMPARE(folder.Listing(), std::string("a.dds a.quib a.xml b.dds b.quib b.xml"));
  }

  // A drag that entered the idle window and is dropped once a batch has started is turned down.
  void dropOfADragThatEnteredBeforeTheBatchIsRefused() {
    TwoContainers fixture(container_);
    auto& [folder, window, first, dragged] = fixture;
    std::optional<DropAnswer> meanwhile;
    connect(window.ProgressBar(), &QProgressBar::valueChanged, this, [&](int value) {
      if (value == 1 && !meanwhile) meanwhile = Drop(window.main_window, *dragged);
    });

    QVERIFY(DragEnter(window.main_window, *dragged));
    QTest::mouseClick(window.UnpackButton(), Qt::LeftButton);
    QCoreApplication::processEvents();

    QVERIFY(meanwhile.has_value());
    QVERIFY(!meanwhile->drop_accepted);
    QCOMPARE(folder.Listing(), std::string("a.dds a.quib a.xml b.quib"));
  }

  // The batch of a drop runs once the drop event has returned, so that the file manager is not
  // kept waiting; until then the window is as busy as during the batch.
  void takenDropKeepsTheWindowBusyUntilItsBatchRuns() {
    TwoContainers fixture(container_);
    auto& [folder, window, first, second] = fixture;

    QVERIFY(DragEnter(window.main_window, *first));
    QVERIFY(Drop(window.main_window, *first).drop_accepted);

    QCOMPARE(folder.Listing(), std::string("a.quib b.quib"));
    QVERIFY(!window.UnpackButton()->isEnabled());
    QVERIFY(!window.PackButton()->isEnabled());
    QVERIFY(!DragEnter(window.main_window, *second));
    QCoreApplication::processEvents();
    QCOMPARE(folder.Listing(), std::string("a.dds a.quib a.xml b.quib"));
    QVERIFY(Idle(window));
  }
};

}  // namespace quib::test

QUIB_UI_TEST_MAIN(quib::test::DropTest)
#include "drop_test.moc"
