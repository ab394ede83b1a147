// The opening of the default playlist as the user takes it, in the real program: a module the
// program is started with (LD_PRELOAD), which drives its window by the controls' object
// names, as the user's clicks do, and times it from inside:
//   1. once the main window is on screen and its start is done (its thread has been idle a
//      moment), the Playlist Explorer's command -- until the view's playlist cards are
//      painted;
//   2. once the window is idle again, a click on the default playlist's card (the user's
//      only playlist) -- until the playlist's list is painted.
// For each, the CPU time of the window's thread and the longest stretch in which that thread
// answered nothing; then the window is closed as the user closes it and the program ends.
// One line on the standard output:
//   "view thread_cpu_ms <ms> longest_unanswered_ms <ms> playlist thread_cpu_ms <ms>
//    longest_unanswered_ms <ms> entries <rows>"
// or a line beginning "opening_probe:" that says why it could not.
//
// It uses nothing of the program but its window's object names, which older builds have as
// well, so bench/compare_opening.sh runs both builds' programs with this one module.
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QListView>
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
      std::printf("%sentries %d\n", qPrintable(line_), list->model() ? list->model()->rowCount() : -1);
      std::fflush(stdout);
      if (QWidget* w = MainWindow()) w->close();
    });
  }
};

void StartProbe() { new Probe; }  // lives as long as the program

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
