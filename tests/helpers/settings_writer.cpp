// Another process for the settings tests: writes values into one settings key through the
// registry layer, as another instance of the program would.
//
//   settings_writer <prefix> <count> [--until <stop file>] [--watch <other prefix>]
//
// Writes <count> values named prefix0, prefix1, ..., each holding the number of writes made
// so far. With --until it keeps rewriting them in a loop until the stop file exists (at
// most 20,000 writes). With --watch it follows another writer's values and prints, at the
// end, "overtaken N": the most writes the other made between two of this one's. Ends with
// 0 when every write succeeded, else prints the reason and ends with 1.
#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

#include "platform/registry.h"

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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 3) return 2;
  const QString prefix = args[1];
  const int count = std::max(1, args[2].toInt());
  const qsizetype until = args.indexOf(QStringLiteral("--until"));
  const QString stopFile = until > 0 && until + 1 < args.size() ? args[until + 1] : QString();
  const qsizetype watch = args.indexOf(QStringLiteral("--watch"));
  const QString watched = watch > 0 && watch + 1 < args.size() ? args[watch + 1] : QString();

  platform::Registry reg;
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
  return 0;
}
