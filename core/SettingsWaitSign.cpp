#include "core/SettingsWaitSign.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdio>

TSettingsWaitSign::TSettingsWaitSign() { platform::setFileWaiter(this); }

TSettingsWaitSign::~TSettingsWaitSign() {
  platform::setFileWaiter(nullptr);
  // A thread still waiting is let go: nobody shows its wait any more.
  {
    std::lock_guard lock(workersMutex_);
    workersStop_ = true;
  }
  workersStopped_.notify_all();
}

namespace {

bool OnWindowThread() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) && QThread::currentThread() == qApp->thread();
}

// Whether this thread's present wait is counted among the workers' waits.
thread_local bool workerWaiting = false;

}  // namespace

bool TSettingsWaitSign::wait(const QString& file, platform::FileWait why, int ms) {
  if (!OnWindowThread()) return workerWait(file, why, ms);
  if (!waiting_) {
    waiting_ = true;
    stopped_ = false;
    since_.start();
  }
  // A wait of a moment (a file read again because it changed while it was read) passes
  // without a sign: the window's own events run, the user's input waits the moment out.
  // Once the wait has gone on for kSignAfterMs, the sign shows, and the user may stop it. A
  // wait for the program's own writer shows none of its own.
  const bool ours = why == platform::FileWait::Ours;
  QElapsedTimer slept;
  slept.start();
  for (qint64 left = std::max(1, ms); left > 0 && !stopped_; left = std::max(1, ms) - slept.elapsed()) {
    if (!sign_ && !ours && since_.elapsed() >= kSignAfterMs) show(file, why);
    QEventLoop loop;
    const qint64 slice =
        sign_ || ours ? left : std::min<qint64>(left, std::max<qint64>(1, kSignAfterMs - since_.elapsed()));
    QTimer::singleShot(int(slice), &loop, &QEventLoop::quit);
    if (sign_) QObject::connect(sign_.get(), &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    loop.exec(sign_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  }
  return !stopped_;
}

bool TSettingsWaitSign::workerWait(const QString& file, platform::FileWait why, int ms) {
  const int slice = std::max(1, ms);
  if (why == platform::FileWait::Ours || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QThread::msleep(slice);
    return true;
  }
  std::unique_lock lock(workersMutex_);
  if (!workerWaiting) {
    workerWaiting = true;
    if (workers_++ == 0) {
      workersStop_ = false;
      workersFile_ = file;
      // Shown a moment later if it still goes on, as the window's own waits are.
      QMetaObject::invokeMethod(&anchor_, [this] {
        QTimer::singleShot(kSignAfterMs, &anchor_, [this] { showWorkers(); });
      }, Qt::QueuedConnection);
    }
  }
  workersStopped_.wait_for(lock, std::chrono::milliseconds(slice), [this] { return workersStop_; });
  return !workersStop_;
}

void TSettingsWaitSign::workerOver() {
  std::lock_guard lock(workersMutex_);
  if (!workerWaiting) return;
  workerWaiting = false;
  if (--workers_ == 0) QMetaObject::invokeMethod(&anchor_, [this] { showWorkers(); }, Qt::QueuedConnection);
}

bool TSettingsWaitSign::anyWorkerWaits() {
  std::lock_guard lock(workersMutex_);
  return workers_ > 0 && !workersStop_;
}

void TSettingsWaitSign::showWorkers() {
  QString file;
  {
    std::lock_guard lock(workersMutex_);
    file = workersFile_;
  }
  if (anyWorkerWaits()) {
    if (!sign_) show(file, platform::FileWait::Locked);
  } else if (!waiting_) {
    sign_.reset();
  }
}

void TSettingsWaitSign::stop() {
  stopped_ = true;
  {
    std::lock_guard lock(workersMutex_);
    if (workers_ > 0) workersStop_ = true;
  }
  workersStopped_.notify_all();
  // A sign that showed only the workers' waits goes at once: they end as they stop.
  if (!waiting_) sign_.reset();
}

void TSettingsWaitSign::show(const QString& file, platform::FileWait why) {
  struct Kind {
    QString text, name, title;
  };
  const Kind kind = [why]() -> Kind {
    switch (why) {
      case platform::FileWait::Locked:
        return {QStringLiteral("Another program is using the database\n%1\nVantor2 goes on as soon as it lets go of "
                               "it; if you stop waiting, what was to be stored now is not stored."),
                QStringLiteral("DatabaseWaitForm"), QStringLiteral("Waiting for the Database")};
      case platform::FileWait::Saving:
        return {QStringLiteral("Another save of Vantor2 is writing a file in the folder\n%1\nThis save goes on when "
                               "it has finished; if you stop waiting, the file is not saved and is left as it is."),
                QStringLiteral("SaveWaitForm"), QStringLiteral("Waiting for Another Save")};
      case platform::FileWait::Looking:
        return {QStringLiteral("Vantor2 is still looking for the files of an add to a playlist, in\n%1\nThey are "
                               "added when it is done; if you stop waiting, none of them is added."),
                QStringLiteral("LookWaitForm"), QStringLiteral("Looking for Files")};
      case platform::FileWait::Held:
        return {QStringLiteral("Another program holds the settings file\n%1\nThe settings are read or saved when it "
                               "lets go of it."),
                QStringLiteral("SettingsWaitForm"), QStringLiteral("Waiting for the Settings File")};
      default:
        return {QStringLiteral("Another program is writing the settings file\n%1\nThe settings are read or saved "
                               "when it has finished."),
                QStringLiteral("SettingsWaitForm"), QStringLiteral("Waiting for the Settings File")};
    }
  }();
  sign_ = std::make_unique<QProgressDialog>(kind.text.arg(QDir::toNativeSeparators(file)),
                                            QStringLiteral("Stop Waiting"), 0, 0, QApplication::activeWindow());
  sign_->setObjectName(kind.name);
  sign_->setWindowTitle(kind.title);
  // Nothing else of the program is used meanwhile: what it would read or change waits.
  sign_->setWindowModality(Qt::ApplicationModal);
  sign_->setMinimumDuration(0);
  sign_->setAutoClose(false);
  sign_->setAutoReset(false);
  // Queued: the sign may go in the handler, while it still emits.
  QObject::connect(sign_.get(), &QProgressDialog::canceled, &anchor_, [this] { stop(); }, Qt::QueuedConnection);
  QObject::connect(sign_.get(), &QProgressDialog::canceled, sign_.get(), [this] { stopped_ = true; });
  sign_->show();
}

void TSettingsWaitSign::over() {
  if (!OnWindowThread()) {
    workerOver();
    return;
  }
  stopped_ = false;
  waiting_ = false;
  // The waits of other threads keep it while they go on.
  if (!anyWorkerWaits()) sign_.reset();
}

TSettingsWaitNotice::TSettingsWaitNotice(const QString& program) : program_(program) { platform::setFileWaiter(this); }

TSettingsWaitNotice::~TSettingsWaitNotice() { platform::setFileWaiter(nullptr); }

bool TSettingsWaitNotice::wait(const QString& file, platform::FileWait why, int ms) {
  // Nothing to say of a wait for the program's own writer, or for a file to stand still.
  if (why != platform::FileWait::Quiet && why != platform::FileWait::Ours && !said_) {
    said_ = true;
    const QString text = why == platform::FileWait::Held || why == platform::FileWait::Locked
                             ? QStringLiteral("%1: waiting for another program to let go of %2")
                         : why == platform::FileWait::Saving
                             ? QStringLiteral("%1: waiting for another save to finish writing in %2")
                         : why == platform::FileWait::Looking
                             ? QStringLiteral("%1: still looking for the files of an add to a playlist in %2")
                             : QStringLiteral("%1: waiting for another program to finish writing %2");
    std::fprintf(stderr, "%s\n", qPrintable(text.arg(program_, file)));
    std::fflush(stderr);
  }
  QThread::msleep(std::max(1, ms));
  return true;
}
