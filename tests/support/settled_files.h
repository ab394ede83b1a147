#pragma once
// A full load leaves the bytes of a file's pictures in the file only when the file has
// settled: its last change lies so far back that any later change shows in its state
// (platform::FileState::settled). Tests that make their files and load them at once
// shorten that time for their run and wait for it.

#include <QDeadlineTimer>
#include <QString>
#include <QThread>

#include "platform/read_file.h"
#include "support/event_wait.h"

// For its life, a file counts as settled once its last change lies `Ms` back.
class SettleTime {
 public:
  explicit SettleTime(qint64 Ms) { platform::FileState::setSettleMs(Ms); }
  ~SettleTime() { platform::FileState::setSettleMs(-1); }
  SettleTime(const SettleTime&) = delete;
  SettleTime& operator=(const SettleTime&) = delete;
};

// Waits until the file has settled; false when it has not within the event ceiling.
inline bool waitUntilSettled(const QString& Path) {
  const QDeadlineTimer Deadline(kEventCeilingMs);
  for (;;) {
    platform::ReadFile File(Path);
    if (File.open() && File.state().settled()) return true;
    if (Deadline.hasExpired()) return false;
    QThread::msleep(5);
  }
}
