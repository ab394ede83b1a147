#include "platform/steady_read.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

#include "platform/read_file.h"

namespace platform {

namespace {

// The pause before a read is made again after the file changed while it was read: the
// other program is writing, and a moment lets it go on.
constexpr qint64 kChangedPauseMs = 10;

}  // namespace

SteadyRead readSteadily(const QString& file, const std::function<ReadDoubt(ReadFile* file)>& read,
                        const std::function<void()>& beforeWaiting) {
  SteadyRead result;
  QElapsedTimer clock;
  clock.start();
  // The state a read in doubt found, and when that read ended: the file has stood still
  // since then while a later read finds the same state before and after.
  bool isStanding = false;
  FileState standing;
  qint64 standingSince = 0;
  bool waited = false;
  ReadFile opened;
  for (;;) {
    if (clock.elapsed() > SteadyRead::CeilingMs) {
      result.result = SteadyRead::Result::KeptChanging;
      return result;
    }
    FileState before = FileState::at(file), after;
    ReadDoubt doubt = ReadDoubt::None;
    if (before.size < 0) {
      opened.close();
      doubt = read(nullptr);
      after = FileState::at(file);
    } else if (!opened.open(file)) {
      // Gone or replaced meanwhile: look again. Else it cannot be read at all.
      if (FileState::at(file) != before) {
        QThread::msleep(kChangedPauseMs);
        continue;
      }
      result.error = opened.errorString();
      result.result = SteadyRead::Result::CannotOpen;
      return result;
    } else {
      before = opened.state();
      doubt = read(&opened);
      // The file read did not change while it was read. (Its name may lead to another by
      // now, put in its place whole: what was read is still the whole of the one read.)
      after = opened.stateNow();
      opened.close();
    }
    if (after != before) {
      isStanding = false;
      QThread::msleep(kChangedPauseMs);
      continue;
    }
    result.state = before;
    result.result = SteadyRead::Result::Taken;
    if (doubt == ReadDoubt::None || (before.size >= 0 && before.settled())) return result;
    const qint64 quiet = doubt == ReadDoubt::Strong ? SteadyRead::EmptyQuietMs : SteadyRead::QuietMs;
    if (isStanding && standing == before && clock.elapsed() - standingSince >= quiet) return result;
    if (!isStanding || standing != before) {
      if (beforeWaiting && !waited) beforeWaiting();
      waited = true;
      isStanding = true;
      standing = before;
      standingSince = clock.elapsed();
    }
    QThread::msleep(std::max<qint64>(1, quiet - (clock.elapsed() - standingSince)));
  }
}

}  // namespace platform
