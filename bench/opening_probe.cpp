// The opening of the default playlist as the user takes it, in the real program: a module the
// program is started with (LD_PRELOAD), which drives its window by the controls' object
// names, as the user's clicks do, and times it from inside:
//   1. once the main window is on screen and its start is done (its thread has been idle a
//      moment), the Playlist Explorer's command -- until the view's playlist cards are
//      painted;
//   2. once the window is idle again, a click on the default playlist's card (the user's
//      only playlist) -- until the playlist's list is painted.
//   with VANTOR2_PROBE_EXPORT set to a file's path, then, on the list the user exports and
//   sorts (once the window is idle again, its rows read in the background; at once, its
//   rows as the opening left them, with VANTOR2_PROBE_EXPORT_AT_ONCE=1):
//   3. every row selected ("Select All"), and "Export Playlist" answered as the user answers
//      its dialog (an M3U file with extended info, into that path) -- until the command is
//      through;
//   4. once the window is idle again, a click on the list's Title header -- until the list
//      is painted.
// For each, the CPU time of the window's thread and the longest stretch in which that thread
// answered nothing; then the window is closed as the user closes it and the program ends.
// One line on the standard output:
//   "view thread_cpu_ms <ms> longest_unanswered_ms <ms> playlist thread_cpu_ms <ms>
//    longest_unanswered_ms <ms> entries <rows>"
// with, for the export and the sort, " export thread_cpu_ms <ms> longest_unanswered_ms <ms>
// bytes <size> cursor_after_ms <ms> sort thread_cpu_ms <ms> longest_unanswered_ms <ms>"
// (cursor_after_ms: how long the wait cursor stayed after the command returned, -1 when it
// was gone before), or a line beginning "opening_probe:" that says why it could not.
//
// It uses nothing of the program but its window's object names, which older builds have as
// well, so bench/compare_opening.sh runs both builds' programs with this one module.
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <functional>
#include <memory>

#include "bench/window_answer.h"

namespace {

QWidget* MainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("VantorMainForm") && w->isVisible()) return w;
  return nullptr;
}

// Counts the paints of the widget it watches.
class Paints : public QObject {
 public:
  int Count = 0;
  void Watch(QWidget* Widget) {
    if (watched_) watched_->removeEventFilter(this);
    watched_ = Widget;
    Count = 0;
    Widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) ++Count;
    return false;
  }

 private:
  QPointer<QWidget> watched_;
};

class Probe : public QObject {
 public:
  Probe() {
    poll_.setInterval(50);
    connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
    poll_.start();
  }

 private:
  // What waits for the window's thread to be idle, and then runs.
  std::function<void()> next_;
  QTimer poll_;
  QDeadlineTimer deadline_{60000};
  double lastCpu_ = 0;
  int idlePolls_ = 0;
  std::unique_ptr<Unanswered> watch_;
  double cpu_ = 0;
  Paints paints_;
  QString line_;

  void Fail(const QString& Why) {
    std::printf("opening_probe: %s\n", qPrintable(Why));
    std::fflush(stdout);
    poll_.stop();
    if (QWidget* w = MainWindow()) w->close();
    QCoreApplication::exit(1);
  }

  // The window's thread is idle when it spent less than 2 ms of CPU in each of 10 polls in
  // a row (half a second).
  void Poll() {
    const double cpu = ThreadCpuMs();
    idlePolls_ = cpu - lastCpu_ < 2 ? idlePolls_ + 1 : 0;
    lastCpu_ = cpu;
    if (deadline_.hasExpired()) return Fail(QStringLiteral("the window was never idle for a minute"));
    QWidget* window = MainWindow();
    if (!window || idlePolls_ < 10) return;
    poll_.stop();
    idlePolls_ = 0;
    deadline_ = QDeadlineTimer(60000);
    if (!next_) return ChooseView(window);
    auto step = std::move(next_);
    next_ = nullptr;
    step();
  }

  void Start() {
    watch_ = std::make_unique<Unanswered>();
    cpu_ = ThreadCpuMs();
  }
  // Until the watched widgets are painted; then Done runs.
  void UntilPainted(std::function<void()> Done) {
    if (paints_.Count > 0) return Done();
    if (deadline_.hasExpired()) return Fail(QStringLiteral("nothing was painted for a minute"));
    QTimer::singleShot(1, this, [this, Done = std::move(Done)] { UntilPainted(Done); });
  }
  void Note(const char* What) {
    const double used = ThreadCpuMs() - cpu_;
    line_ += QStringLiteral("%1thread_cpu_ms %2 longest_unanswered_ms %3 ")
                 .arg(QLatin1String(What))
                 .arg(used, 0, 'f', 1)
                 .arg(watch_->LongestMs());
    watch_.reset();
  }

  void ChooseView(QWidget* Window) {
    auto* command = Window->findChild<QAction*>(QStringLiteral("actCreatePlaylistExplorerView"));
    if (!command) return Fail(QStringLiteral("the window has no Playlist Explorer command"));
    Start();
    command->trigger();
    auto* cards = Window->findChild<QListView*>(QStringLiteral("PlaylistList"));
    if (!cards) return Fail(QStringLiteral("the Playlist Explorer shows no playlist cards"));
    paints_.Watch(cards->viewport());
    // The command paints the view it shows before it returns; else the next paint does.
    if (!cards->visibleRegion().isEmpty()) ++paints_.Count;
    UntilPainted([this, cards] {
      Note("view ");
      next_ = [this, cards] { ChooseCard(cards); };
      poll_.start();
    });
  }

  void ChooseCard(QListView* Cards) {
    QWidget* window = MainWindow();
    auto* list = window ? window->findChild<QTreeView*>(QStringLiteral("PlaylistExplorerContentsListView")) : nullptr;
    if (!list || !Cards->model() || Cards->model()->rowCount() != 1)
      return Fail(QStringLiteral("the Playlist Explorer does not show one playlist card"));
    const QModelIndex card = Cards->model()->index(0, 0);
    const QPoint at = Cards->visualRect(card).center();
    paints_.Watch(list->viewport());
    Start();
    // A click as the user's: pressed and released on the card.
    for (const auto& [type, buttons] :
         {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
          std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}}) {
      QMouseEvent click(type, at, Cards->viewport()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(Cards->viewport(), &click);
    }
    UntilPainted([this, list] {
      Note("playlist ");
      line_ += QStringLiteral("entries %1 ").arg(list->model() ? list->model()->rowCount() : -1);
      exported_ = qEnvironmentVariable("VANTOR2_PROBE_EXPORT");
      if (exported_.isEmpty()) return End();
      next_ = [this, list] { ExportAll(list); };
      if (qEnvironmentVariableIntValue("VANTOR2_PROBE_EXPORT_AT_ONCE") == 1) return next_();
      // The rows are read in the background meanwhile: that may take minutes.
      deadline_ = QDeadlineTimer(600000);
      poll_.start();
    });
  }

  void End() {
    std::printf("%s\n", qPrintable(line_.trimmed()));
    std::fflush(stdout);
    if (QWidget* w = MainWindow()) w->close();
  }

  // Answers the export dialog once it shows: an M3U file with extended info, at exported_.
  void AnswerExport() {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || dialog->objectName() != QLatin1String("ExportPLSToolBaseForm")) {
      if (deadline_.hasExpired()) return Fail(QStringLiteral("the export dialog never showed"));
      QTimer::singleShot(1, this, [this] { AnswerExport(); });
      return;
    }
    auto* type = dialog->findChild<QComboBox*>(QStringLiteral("TypeComboBox"));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("FilenameEdit"));
    auto* folder = dialog->findChild<QLineEdit*>(QStringLiteral("FolderEdit"));
    auto* extended = dialog->findChild<QCheckBox*>(QStringLiteral("ExtendedCheckBox"));
    auto* relative = dialog->findChild<QCheckBox*>(QStringLiteral("RelativePathCheckBox"));
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("btnOK"));
    if (!type || !name || !folder || !extended || !relative || !ok || type->findText(QStringLiteral("m3u"), Qt::MatchFixedString) < 0)
      return Fail(QStringLiteral("the export dialog lacks its fields"));
    const QFileInfo target(exported_);
    type->setCurrentIndex(type->findText(QStringLiteral("m3u"), Qt::MatchFixedString));
    relative->setChecked(false);
    extended->setChecked(true);
    folder->setText(target.absolutePath());
    name->setText(target.completeBaseName());
    // The dialog names the file with the type as it lists it ("M3U").
    exported_ = target.absolutePath() + u'/' + target.completeBaseName() + u'.' + type->currentText();
    QFile::remove(exported_);
    ok->click();
  }

  void ExportAll(QTreeView* List) {
    QWidget* window = MainWindow();
    auto* selectAll = window ? window->findChild<QAction*>(QStringLiteral("actSelectAll")) : nullptr;
    auto* exportList = window ? window->findChild<QAction*>(QStringLiteral("actExportPlaylist")) : nullptr;
    if (!selectAll || !exportList) return Fail(QStringLiteral("the window has no Select All or Export Playlist"));
    List->setFocus();
    QFile::remove(exported_);
    deadline_ = QDeadlineTimer(60000);
    selectAll->trigger();
    QCoreApplication::processEvents();
    Start();
    QTimer::singleShot(1, this, [this] { AnswerExport(); });
    exportList->trigger();  // through once the dialog is answered and the list written
    QElapsedTimer cursor;
    cursor.start();
    const bool waiting = QGuiApplication::overrideCursor() != nullptr;
    // The wait cursor stays while work the command left goes on.
    while (QGuiApplication::overrideCursor() && !deadline_.hasExpired())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    Note("export ");
    line_ += QStringLiteral("bytes %1 cursor_after_ms %2 ")
                 .arg(QFileInfo(exported_).size())
                 .arg(waiting ? cursor.elapsed() : -1);
    if (!QFileInfo::exists(exported_)) return Fail(QStringLiteral("the export wrote no file"));
    next_ = [this, List] { SortByTitle(List); };
    poll_.start();
  }

  void SortByTitle(QTreeView* List) {
    QHeaderView* header = List->header();
    int title = -1;
    for (int c = 0; List->model() && c < List->model()->columnCount() && title < 0; ++c)
      if (List->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("Title")) title = c;
    if (title < 0 || header->isSectionHidden(title)) return Fail(QStringLiteral("the list shows no Title column"));
    List->scrollTo(List->model()->index(List->indexAt(QPoint(1, 1)).row(), title));
    const QPoint at(header->sectionViewportPosition(title) + header->sectionSize(title) / 2, header->height() / 2);
    paints_.Watch(List->viewport());
    Start();
    for (const auto& [type, buttons] :
         {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
          std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}}) {
      QMouseEvent click(type, at, header->viewport()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(header->viewport(), &click);
    }
    UntilPainted([this] {
      Note("sort ");
      End();
    });
  }

  QString exported_;
};

void StartProbe() { new Probe; }  // lives as long as the program

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
