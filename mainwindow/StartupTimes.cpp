#include "mainwindow/StartupTimes.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFile>
#include <ctime>

namespace {

QString TimesFile() {
  static const QString file = qEnvironmentVariable("VANTOR2_START_TIMES");
  return file;
}

// Removes itself after the first paint of the list with rows in it.
class FirstRowsWatch : public QObject {
 public:
  explicit FirstRowsWatch(QAbstractItemView* List) : QObject(List), List_(List) {
    List->viewport()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // Marked as the paint begins: drawing a screenful of rows takes a few milliseconds,
    // while anything queued behind it might wait for a slice of the background fill.
    if (Event->type() == QEvent::Paint && List_->model() && List_->model()->rowCount() > 0) {
      Watched->removeEventFilter(this);
      StartupTimes::Mark("first rows painted");
      deleteLater();
    }
    return false;
  }

 private:
  QAbstractItemView* List_;
};

}  // namespace

namespace StartupTimes {

bool Enabled() { return !TimesFile().isEmpty(); }

void Mark(const char* Step) {
  if (!Enabled()) return;
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  QFile out(TimesFile());
  if (!out.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  const qint64 micro = qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
  out.write(QByteArray::number(micro) + ' ' + Step + '\n');
}

void WatchFirstRows(QAbstractItemView* List) {
  if (Enabled() && List) new FirstRowsWatch(List);
}

}  // namespace StartupTimes
