#include "core/SettingsWaitSign.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <cstdio>

TSettingsWaitSign::TSettingsWaitSign() { platform::setFileWaiter(this); }

TSettingsWaitSign::~TSettingsWaitSign() { platform::setFileWaiter(nullptr); }

bool TSettingsWaitSign::wait(const QString& file, platform::FileWait why, int ms) {
  // Off the window's thread (or without windows) there is nothing to show: it sleeps.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || QThread::currentThread() != qApp->thread()) {
    QThread::msleep(std::max(1, ms));
    return true;
  }
  if (!waiting_) {
    waiting_ = true;
    stopped_ = false;
    since_.start();
  }
  // A wait of a moment (a file read again because it changed while it was read) passes
  // without a sign: the window's own events run, the user's input waits the moment out.
  // Once the wait has gone on for kSignAfterMs, the sign shows, and the user may stop it.
  QElapsedTimer slept;
  slept.start();
  for (qint64 left = std::max(1, ms); left > 0 && !stopped_; left = std::max(1, ms) - slept.elapsed()) {
    if (!sign_ && since_.elapsed() >= kSignAfterMs) show(file, why);
    QEventLoop loop;
    const qint64 slice = sign_ ? left : std::min<qint64>(left, std::max<qint64>(1, kSignAfterMs - since_.elapsed()));
    QTimer::singleShot(int(slice), &loop, &QEventLoop::quit);
    if (sign_) QObject::connect(sign_.get(), &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    loop.exec(sign_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  }
  return !stopped_;
}

void TSettingsWaitSign::show(const QString& file, platform::FileWait why) {
  const bool database = why == platform::FileWait::Locked;
  const bool looking = why == platform::FileWait::Looking;
  const QString text =
      database ? QStringLiteral("Another program is using the database\n%1\nVantor2 goes on as soon as it lets go of it; "
                                "if you stop waiting, what was to be stored now is not stored.")
      : looking ? QStringLiteral("Vantor2 is still looking for the files of an add to a playlist, in\n%1\nThey are "
                                 "added when it is done; if you stop waiting, none of them is added.")
      : why == platform::FileWait::Held
          ? QStringLiteral("Another program holds the settings file\n%1\nThe settings are read or saved "
                           "when it lets go of it.")
          : QStringLiteral("Another program is writing the settings file\n%1\nThe settings are read "
                           "or saved when it has finished.");
  sign_ = std::make_unique<QProgressDialog>(
      text.arg(QDir::toNativeSeparators(file)),
      QStringLiteral("Stop Waiting"), 0, 0, QApplication::activeWindow());
  sign_->setObjectName(database  ? QStringLiteral("DatabaseWaitForm")
                       : looking ? QStringLiteral("LookWaitForm")
                                 : QStringLiteral("SettingsWaitForm"));
  sign_->setWindowTitle(database  ? QStringLiteral("Waiting for the Database")
                        : looking ? QStringLiteral("Looking for Files")
                                  : QStringLiteral("Waiting for the Settings File"));
  // Nothing else of the program is used meanwhile: what it would read or change waits.
  sign_->setWindowModality(Qt::ApplicationModal);
  sign_->setMinimumDuration(0);
  sign_->setAutoClose(false);
  sign_->setAutoReset(false);
  QObject::connect(sign_.get(), &QProgressDialog::canceled, sign_.get(), [this] { stopped_ = true; });
  sign_->show();
}

void TSettingsWaitSign::over() {
  sign_.reset();
  stopped_ = false;
  waiting_ = false;
}

TSettingsWaitNotice::TSettingsWaitNotice(const QString& program) : program_(program) { platform::setFileWaiter(this); }

TSettingsWaitNotice::~TSettingsWaitNotice() { platform::setFileWaiter(nullptr); }

bool TSettingsWaitNotice::wait(const QString& file, platform::FileWait why, int ms) {
  if (why != platform::FileWait::Quiet && !said_) {
    said_ = true;
    const QString text = why == platform::FileWait::Held || why == platform::FileWait::Locked
                             ? QStringLiteral("%1: waiting for another program to let go of %2")
                         : why == platform::FileWait::Looking
                             ? QStringLiteral("%1: still looking for the files of an add to a playlist in %2")
                             : QStringLiteral("%1: waiting for another program to finish writing %2");
    std::fprintf(stderr, "%s\n", qPrintable(text.arg(program_, file)));
    std::fflush(stderr);
  }
  QThread::msleep(std::max(1, ms));
  return true;
}
