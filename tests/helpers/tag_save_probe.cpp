// Saves a new title into an audio file as the program does, for the tests that kill a save
// half-way:
//   tag_save_probe <song> <title> [<step> <go file>]
// An MP3 file gets its new tag through the tag cache's commit (a tag larger than the one it
// has: the whole file is rewritten through a temporary copy), an Ogg file its comments
// through the comment writer (likewise). At <step> of the song's copy (created, written,
// replaced; overwriting and overwritten, for a save written where the file stands: part of the
// new bytes are in the file, or all of them, and the path printed is that of its old bytes,
// kept; sweeping: the save has its folder's turn and is about to sweep the folder, whose path
// is printed) the probe prints "stopped" and the path, then waits until <go file>
// exists before it goes on; when it does not come within some minutes (the test that ran
// the probe has died), the probe ends there with exit code 3. A save that must wait for its
// folder's turn prints "waiting" and the folder's path, and waits. Exit code 0 when the save
// went through. What the save tells the user goes to standard error.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>

#include "core/CacheHandler.h"
#include "platform/save_copies.h"
#include "tags/MP3Object.h"

namespace {

// How long a stopped save waits for its go file: far longer than any test takes to give it.
constexpr int kGoCeilingMs = 5 * 60 * 1000;

bool saveTitle(const QString& song, const QString& title) {
  if (song.endsWith(QStringLiteral(".ogg"))) {
    TMP3Object ogg;
    if (!ogg.LoadFromFile(song) || !ogg.OggReader()) return false;
    ogg.SetOggTitle(title);
    return ogg.WriteOggComments(song);
  }
  QTemporaryDir cache;
  const QString tagFile = cache.filePath(QStringLiteral("{A}.ID32"));
  TMP3Object tag;
  tag.SetTitle(title);
  if (!tag.SaveID32(tagFile)) return false;
  return TCacheHandler(TCacheHandler::MinimumPadding, false, false, {}).Commit(song, tagFile, QString()) == CommitDone;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3 && args.size() != 5) {
    std::fputs("usage: tag_save_probe <song> <title> [created|written|replaced|flushed|looked|overwriting|overwritten|"
               "sweeping <go file>]\n",
               stderr);
    return 2;
  }
  const QString wanted = args.size() == 5 ? args[3] : QString(), go = args.size() == 5 ? args[4] : QString();
  const QString folder = QFileInfo(args[1]).absolutePath();
  platform::setSaveCopyStepHook([wanted, go, folder](platform::SaveCopyStep step, const QString& path) {
    const char* names[] = {"created", "written", "replaced", "flushed", "looked", "overwriting", "overwritten", "sweeping", "waiting"};
    // The song's folder only, not the tag cache's.
    const bool ofFolder = path == folder || QFileInfo(path).absolutePath() == folder;
    if (!ofFolder) return;
    if (step == platform::SaveCopyStep::Waiting) {
      std::printf("waiting %s\n", QFile::encodeName(path).constData());
      std::fflush(stdout);
      return;
    }
    if (wanted != QLatin1String(names[int(step)])) return;
    std::printf("stopped %s\n", QFile::encodeName(path).constData());
    std::fflush(stdout);
    const QDeadlineTimer ceiling(kGoCeilingMs);
    while (!QFile::exists(go)) {
      if (ceiling.hasExpired()) {
        std::fputs("tag_save_probe: no go file came; ending the stopped save\n", stderr);
        std::_Exit(3);
      }
      QThread::msleep(10);
    }
  });
  return saveTitle(args[1], args[2]) ? 0 : 1;
}
