#pragma once
// While the settings store waits for another program that is writing the settings file (an
// editor saving it in place), the window shows so and keeps answering: a small window
// ("SettingsWaitForm") says what it waits for and offers to stop waiting, and the wait runs
// the window's events meanwhile instead of sleeping. Stopping the wait refuses the read or
// save that waited, with a message; nothing is lost. A database that another program holds
// locked is waited for the same way ("DatabaseWaitForm"): stopping refuses the write that
// waited, which says what it did not store. A wait of another thread (the playlists' row
// writer waiting for that program) is shown by the window's thread the same way, the window
// answering meanwhile; stopping it stops that thread's wait. A wait for another thread of the
// program itself (FileWait::Ours) shows nothing: it ends by itself. Another save of the
// program's own that writes into the folder of a file to save ("SaveWaitForm") is waited for
// with a sign too: stopping refuses the save, and the file is left as it is. The program's own
// look for files that the end waits for shows the same way ("LookWaitForm"): stopping it
// leaves those files out, said.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>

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
  // On other threads: the wait is shown by the window's thread, which is told.
  bool workerWait(const QString& file, platform::FileWait why, int ms);
  void workerOver();
  // On the window's thread: the sign follows the waits of other threads.
  void showWorkers();
  bool anyWorkerWaits();
  void stop();

  std::unique_ptr<QProgressDialog> sign_;
  bool stopped_ = false;
  bool waiting_ = false;   // a wait began and is not over
  QElapsedTimer since_;    // since it began

  // The waits of other threads.
  std::mutex workersMutex_;
  std::condition_variable workersStopped_;
  int workers_ = 0;            // threads waiting now
  bool workersStop_ = false;   // the user stopped their waits
  QString workersFile_;
  QObject anchor_;             // on the window's thread: what the workers ask it goes through it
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
