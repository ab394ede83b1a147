// Another process for the settings tests: writes values into one settings key through the
// registry layer, as another instance of the program would; or rewrites the settings file
// in place as another program does, pausing in the middle until told to go on.
//
//   settings_writer <prefix> <count> [--until <stop file>] [--watch <other prefix>] [--after <go file>]
//
// Writes <count> values named prefix0, prefix1, ..., each holding the number of writes made
// so far. With --until it keeps rewriting them in a loop until the stop file exists (at
// most 20,000 writes). With --watch it follows another writer's values and prints, at the
// end, "overtaken N": the most writes the other made between two of this one's. With --after
// it reads the settings first, prints "read" and waits until <go file> exists before it writes.
// Without --watch, the first time it waits for another program writing the file (one that holds
// it open for writing, or left it lacking what was written there) it prints "waiting". Ends with 0 when every write succeeded, else prints the reason and ends with 1;
// with 3 when they did but, as it ends, it cannot be sure that what another program rewriting
// the file meanwhile writes is kept (platform::settleSettingsAtEnd), saying so on stderr.
//
//   settings_writer --rewrite <settings file> <text file> <how> <go file>
//
// Writes the text of <text file> over <settings file> in place, holding it open all the
// while, and pauses part way: prints "paused" and waits until <go file> exists, then writes
// the rest and ends. <how>: "line" empties the file and pauses after the first line end
// past 60 % of the text; "empty" pauses right after emptying it; "chunks" writes the text
// over the old one of the same size without emptying it, 4 KiB at a time, and pauses after
// the chunk that passes 60 %.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/registry.h"
#include "platform/steady_read.h"

namespace {

const QString kKey = QStringLiteral("Software\\Quorvel Design\\Contention");

// The highest write number among the values named prefix0, prefix1, ...
qint64 progressOf(const platform::Registry& reg, const QString& prefix) {
  qint64 most = -1;
  for (const QString& name : reg.valueNames(kKey))
    if (name.startsWith(prefix))
      if (const auto v = reg.value(kKey, name); v && v->isDWord()) most = std::max<qint64>(most, v->toDWord());
  return most;
}

// Says once that a write waits for another program writing the file.
class SayingWaiter final : public platform::FileWaiter {
 public:
  bool wait(const QString&, platform::FileWait why, int ms) override {
    if (why == platform::FileWait::Writer && !said_) {
      said_ = true;
      std::printf("waiting\n");
      std::fflush(stdout);
    }
    QThread::msleep(std::max(1, ms));
    return true;
  }

 private:
  bool said_ = false;
};

bool writeAll(int fd, const char* data, qsizetype size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size_t(size));
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

// Waits until `goFile` exists; false when it never does within two minutes.
bool waitFor(const QString& goFile) {
  const QDeadlineTimer ceiling(120000);
  while (!QFileInfo::exists(goFile)) {
    if (ceiling.hasExpired()) return false;
    QThread::msleep(5);
  }
  return true;
}

int rewrite(const QString& settingsFile, const QString& textFile, const QString& how, const QString& goFile) {
  QFile source(textFile);
  if (!source.open(QIODevice::ReadOnly)) return 2;
  const QByteArray text = source.readAll();
  const bool chunks = how == QStringLiteral("chunks");
  const int fd = ::open(QFile::encodeName(settingsFile).constData(), O_WRONLY | O_CLOEXEC | (chunks ? 0 : O_TRUNC));
  if (fd < 0) return 2;
  qsizetype pause = 0;
  if (how == QStringLiteral("line")) pause = text.indexOf('\n', text.size() * 6 / 10) + 1;
  if (chunks) {
    constexpr qsizetype kPiece = 4096;
    pause = (text.size() * 6 / 10 / kPiece + 1) * kPiece;
  }
  pause = std::clamp<qsizetype>(pause, 0, text.size());
  if (!writeAll(fd, text.constData(), pause)) return 2;
  std::printf("paused\n");
  std::fflush(stdout);
  if (!waitFor(goFile)) return 3;
  if (!writeAll(fd, text.constData() + pause, text.size() - pause)) return 2;
  return ::close(fd) == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 6 && args[1] == QStringLiteral("--rewrite")) return rewrite(args[2], args[3], args[4], args[5]);
  if (args.size() < 3) return 2;
  const QString prefix = args[1];
  const int count = std::max(1, args[2].toInt());
  const qsizetype until = args.indexOf(QStringLiteral("--until"));
  const QString stopFile = until > 0 && until + 1 < args.size() ? args[until + 1] : QString();
  const qsizetype watch = args.indexOf(QStringLiteral("--watch"));
  const QString watched = watch > 0 && watch + 1 < args.size() ? args[watch + 1] : QString();
  const qsizetype after = args.indexOf(QStringLiteral("--after"));
  const QString goFile = after > 0 && after + 1 < args.size() ? args[after + 1] : QString();

  SayingWaiter waiter;
  if (watched.isEmpty()) platform::setFileWaiter(&waiter);
  platform::Registry reg;
  if (!goFile.isEmpty()) {
    // (The registry read the settings as it was made.)
    std::printf("read\n");
    std::fflush(stdout);
    if (!waitFor(goFile)) return 3;
  }
  if (!reg.createKey(kKey)) {
    std::fprintf(stderr, "%s\n", qPrintable(reg.errorString()));
    return 1;
  }
  constexpr int kMaxWrites = 20000;
  qint64 lastSeen = -1, overtaken = 0;
  for (int i = 0; i < kMaxWrites; ++i) {
    if (i >= count && (stopFile.isEmpty() || QFileInfo::exists(stopFile))) break;
    if (!reg.setValue(kKey, prefix + QString::number(i % count), platform::RegValue::dword(quint32(i)))) {
      std::fprintf(stderr, "%s\n", qPrintable(reg.errorString()));
      return 1;
    }
    if (!watched.isEmpty()) {
      // What this write found in the file: the other's progress up to this write.
      const qint64 seen = progressOf(reg, watched);
      if (lastSeen >= 0) overtaken = std::max(overtaken, seen - lastSeen);
      lastSeen = seen;
    }
  }
  if (!watched.isEmpty()) std::printf("overtaken %lld\n", static_cast<long long>(overtaken));
  if (const QString unsure = platform::settleSettingsAtEnd(); !unsure.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(unsure));
    return 3;
  }
  return 0;
}
