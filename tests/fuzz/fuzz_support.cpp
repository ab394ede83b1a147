/*
 * Gives the fuzz targets dialogs that answer at once, whole-file helpers and failure checks that
 * end the process. Scratch paths share one temporary folder, created at the first request. Both
 * checks print to stderr before aborting, so the reason stays with the crash.
 */
#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/dialogs.h"

namespace fuzz {
namespace {

class QuietDialogs final : public platform::Dialogs {
 public:
  void ShowMessage(const QString&) override {}
  platform::MsgButton MessageDlg(const QString&, platform::MsgType, platform::MsgButtons) override {
    return platform::MsgButton::None;
  }
  bool InputQuery(const QString&, const QString&, QString&) override { return false; }
};

QTemporaryDir& scratch() {
  // Being static, the folder is removed at normal exit; abort skips destructors, so a failing run
  // leaves its files behind.
  static QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/vantor-fuzz-XXXXXX")
                                                     : QDir::tempPath() + QStringLiteral("/vantor-fuzz-XXXXXX"));
  return dir;
}

QByteArray hexAround(const QByteArray& bytes, qsizetype at) {
  // Starts up to 16 bytes early: at 20 the window covers bytes 4 to 51, at 5 it starts at 0.
  const qsizetype from = std::max<qsizetype>(0, at - 16);
  return bytes.mid(from, 48).toHex(' ');
}

}  // namespace

void quietDialogs() {
  // Static, so the pointer handed over outlives this call.
  static QuietDialogs quiet;
  static bool installed = false;
  if (!installed) platform::setDialogs(&quiet);
  installed = true;
}

QString scratchPath(const QString& name) { return scratch().filePath(name); }

bool writeFile(const QString& path, const QByteArray& contents) {
  QFile file(path);
  // A short write also counts as failure.
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  // An unopenable file and an empty one both give an empty array.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void expectSameWrite(const char* what, const QByteArray& first, const QByteArray& second) {
  if (first == second) return;
  // Ends as the common prefix length; if one write merely extends the other, that is the shorter
  // size.
  qsizetype at = 0;
  while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
  std::fprintf(stderr, "%s: the second write differs from the first at byte %lld (%lld / %lld bytes)\n", what,
               static_cast<long long>(at), static_cast<long long>(first.size()),
               static_cast<long long>(second.size()));
  std::fprintf(stderr, "first:  %s\nsecond: %s\n", hexAround(first, at).constData(),
               hexAround(second, at).constData());
  std::abort();
}

void fault(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace fuzz
