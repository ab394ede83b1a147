#pragma once
// While the settings store waits for another program that is writing the settings file (an
// editor saving it in place), the window shows so and keeps answering: a small window
// ("SettingsWaitForm") says what it waits for and offers to stop waiting, and the wait runs
// the window's events meanwhile instead of sleeping. Stopping the wait refuses the read or
// save that waited, with a message; nothing is lost. A database that another program holds
// locked is waited for the same way ("DatabaseWaitForm"): stopping refuses the write that
// waited, which says what it did not store. The program's own look for files that the end
// waits for shows the same way ("LookWaitForm"): stopping it leaves those files out, said.

#include <QElapsedTimer>
#include <QString>
#include <memory>

#include "platform/steady_read.h"

class QEventLoop;
class QProgressDialog;

class TSettingsWaitSign final : public platform::FileWaiter {
 public:
  // Takes the place of the sleeping waiter for the object's life.
  TSettingsWaitSign();
  ~TSettingsWaitSign() override;
  TSettingsWaitSign(const TSettingsWaitSign&) = delete;
  TSettingsWaitSign& operator=(const TSettingsWaitSign&) = delete;

  bool wait(const QString& file, platform::FileWait why, int ms) override;
  void over() override;

 private:
  // The wait the sign shows after: a moment the user does not notice.
  static constexpr int kSignAfterMs = 200;
  void show(const QString& file, platform::FileWait why);

  std::unique_ptr<QProgressDialog> sign_;
  bool stopped_ = false;
  bool waiting_ = false;   // a wait began and is not over
  QElapsedTimer since_;    // since it began
};

// For a program without windows: says on standard error, once for each wait, that it waits
// for another program writing the settings file ("<program>: waiting for another program to
// finish writing <file>") or holding it ("... to let go of <file>"), and sleeps meanwhile.
class TSettingsWaitNotice final : public platform::FileWaiter {
 public:
  explicit TSettingsWaitNotice(const QString& program);
  ~TSettingsWaitNotice() override;
  TSettingsWaitNotice(const TSettingsWaitNotice&) = delete;
  TSettingsWaitNotice& operator=(const TSettingsWaitNotice&) = delete;

  bool wait(const QString& file, platform::FileWait why, int ms) override;
  void over() override { said_ = false; }

 private:
  QString program_;
  bool said_ = false;
};
