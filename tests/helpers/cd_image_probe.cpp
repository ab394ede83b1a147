// Opens a CD image as the program does and holds it open, for the tests that kill a program
// while it reads a disc image:
//   cd_image_probe <image> <go file>
// Once the disc is open, the probe prints "holding" and the private folder the CD library
// reads the image through, then waits until <go file> exists before it closes the disc; when
// it does not come within some minutes (the test that ran the probe has died), the probe ends
// there with exit code 3. Exit code 0 when the disc opened and was closed, 1 when it did not
// open.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cstdio>
#include <cstdlib>

#include "platform/cdio_disc.h"
#include "platform/xdg_folders.h"

namespace {

// How long the probe waits for its go file: far longer than any test takes to give it.
constexpr int kGoCeilingMs = 5 * 60 * 1000;

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3) {
    std::fputs("usage: cd_image_probe <image> <go file>\n", stderr);
    return 2;
  }
  const QString temporary = platform::defaultTemporaryFolder();
  const auto folders = [&] { return QDir(temporary).entryList({QStringLiteral("cdimage-*")}, QDir::Dirs); };
  const QStringList before = folders();
  const platform::cdio_detail::CdioDisc disc(args[1]);
  if (!disc.isOpen()) {
    std::fprintf(stderr, "cd_image_probe: %s\n", disc.Error.toLocal8Bit().constData());
    return 1;
  }
  // The disc's own folder: the one that was not there before.
  for (const QString& folder : folders())
    if (!before.contains(folder)) std::printf("holding %s\n", QFile::encodeName(temporary + folder).constData());
  std::fflush(stdout);
  const QDeadlineTimer ceiling(kGoCeilingMs);
  while (!QFile::exists(args[2])) {
    if (ceiling.hasExpired()) {
      std::fputs("cd_image_probe: no go file came; ending\n", stderr);
      return 3;
    }
    QThread::msleep(10);
  }
  return 0;
}
