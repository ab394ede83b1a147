// Watches N folders made in a given folder, then lets go of them all in
// measuredLetGo, which the tests count the instructions of (callgrind): every bit of work
// done to let go of a folder shows in that count, whatever code does it. They are let go in
// an order of their own, the same every run (a list lets go of its folders in any order):
// a walk from either end of a list of the folders finds each one half-way on average, as it
// would not if they went in the order they came.
//   shell_watcher_probe FOLDER N   prints "let go N" once done
#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <random>

#include "platform/shell_watcher.h"

// Not inlined, so that its instructions are counted under its own name.
__attribute__((noinline)) void measuredLetGo(platform::ShellWatcher& watcher, const QStringList& folders) {
  for (const QString& folder : folders) watcher.unwatch(folder);
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  bool ok = false;
  const int count = arguments.size() == 3 ? arguments[2].toInt(&ok) : 0;
  if (!ok || count <= 0) {
    std::fprintf(stderr, "usage: shell_watcher_probe FOLDER N\n");
    return 2;
  }
  // Names of one length, so that every folder's path costs the same to handle.
  QStringList folders;
  for (int i = 0; i < count; ++i) {
    const QString folder = arguments[1] + QStringLiteral("/f%1").arg(i, 6, 10, QChar(u'0'));
    if (!QDir().mkpath(folder)) return 1;
    folders << folder;
  }
  platform::ShellWatcher watcher;
  for (const QString& folder : folders)
    if (!watcher.watch(folder)) {
      std::fprintf(stderr, "cannot watch %s\n", qPrintable(folder));
      return 1;
    }
  QStringList order = folders;
  std::shuffle(order.begin(), order.end(), std::mt19937(1));
  measuredLetGo(watcher, order);
  if (!watcher.watchedFolders().isEmpty()) return 1;
  std::printf("let go %d\n", count);
  return 0;
}
