// Tag saves killed half-way (SIGKILL, as a crash or a power cut ends a program): the song
// stays whole, and the temporary copy the save left beside it is removed by the next save
// into that folder and by the next start; never a copy of a save that still runs, never a
// user's file that merely looks like one. Songs made by lame and oggenc, tagged and read
// back by python3-mutagen; the saves run in a separate program, as the program makes them.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

#include "platform/save_copies.h"
#include "platform/xdg_folders.h"
#include "support/event_wait.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/qstring_print.h"
#include "support/stopped_save.h"
#include "support/xdg_sandbox.h"

namespace {

// Tags the song with a title: an ID3v2 tag (mutagen's own padding) or a Vorbis comment.
const char* const kTitleScript = R"(
import sys, json
p, title = sys.argv[1], sys.argv[2]
if p.endswith(".ogg"):
    from mutagen.oggvorbis import OggVorbis
    f = OggVorbis(p); f["title"] = [title]; f.save()
else:
    from mutagen.id3 import ID3, TIT2
    t = ID3(); t.add(TIT2(encoding=3, text=[title])); t.save(p)
print(json.dumps({}))
)";

// The song's title and length as mutagen reads them.
const char* const kReadScript = R"(
import sys, json
p = sys.argv[1]
if p.endswith(".ogg"):
    from mutagen.oggvorbis import OggVorbis
    f = OggVorbis(p)
    print(json.dumps({"title": f["title"][0], "length": f.info.length}))
else:
    from mutagen.mp3 import MP3
    f = MP3(p)
    print(json.dumps({"title": str(f.tags["TIT2"]), "length": f.info.length}))
)";

// A title that makes the new tag larger than the file's: the whole file is rewritten
// through a temporary copy.
QString longTitle(const char* word) { return QString::fromLatin1(word).repeated(400); }

// Files a user may keep that look like a save's copy but are none: other names, a link to
// a song, a folder, a file with a second name.
struct LookAlikes {
  QString folder;
  QStringList names;

  explicit LookAlikes(const QString& folder) : folder(folder) {
    for (const char* name : {"song.mp3.Ab12Cd", "song.mp3.vt2save-abcdef", ".song.mp3.vt2save-abcde",
                             ".song.mp3.vt2save-abcdefg", ".song.mp3.vt2save-abc-ef", ".song.mp3.vt2save-abcdef.bak",
                             ".vt2save-abcdef", "notes.txt"})
      add(QString::fromLatin1(name), "kept");
    const QString link = QStringLiteral(".link.mp3.vt2save-ABCDEF");
    EXPECT_TRUE(QFile::link(folder + QStringLiteral("/notes.txt"), folder + u'/' + link));
    names << link;
    const QString sub = QStringLiteral(".sub.vt2save-ABCDEF");
    EXPECT_TRUE(QDir(folder).mkdir(sub));
    names << sub;
    const QString second = QStringLiteral(".second.mp3.vt2save-ABCDEF");
    EXPECT_EQ(::link(QFile::encodeName(folder + QStringLiteral("/notes.txt")).constData(),
                     QFile::encodeName(folder + u'/' + second).constData()),
              0);
    names << second;
  }
  void add(const QString& name, const QByteArray& bytes) {
    writeFile(folder + u'/' + name, bytes);
    names << name;
  }
  void expectKept() const {
    for (const QString& name : names) {
      const QFileInfo info(folder + u'/' + name);
      EXPECT_TRUE(info.exists() || info.isSymLink()) << name.toStdString() << " was removed";
    }
    EXPECT_EQ(readFileBytes(folder + QStringLiteral("/notes.txt")), "kept");
  }
};

class TagSaveKilled : public ::testing::Test {
 protected:
  XdgSandbox sandbox;  // the probes note their copies in the sandbox's temporary folder
  QTemporaryDir music;

  void SetUp() override {
    ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
    ASSERT_TRUE(QFile::exists(kTagSaveProbe));
  }

  // A song made by lame (MP3) or oggenc (Ogg), tagged "Old" by mutagen.
  QString song(const QString& name) {
    const QString fixture = name.endsWith(QStringLiteral(".ogg")) ? QStringLiteral("vorbis_q0.ogg")
                                                                  : QStringLiteral("cbr_mpeg1_l3.mp3");
    const QString path = music.filePath(name);
    writeFile(path, readFileBytes(QStringLiteral(VANTOR_TEST_DATA "/streams/") + fixture));
    EXPECT_TRUE(peer::runMutagen(kTitleScript, {path, QStringLiteral("Old")}));
    return path;
  }

  // The song reads whole: its title, and a length as long as the fixture's.
  static void expectWhole(const QString& path, const QString& title) {
    const auto read = peer::runMutagen(kReadScript, {path});
    ASSERT_TRUE(read) << path.toStdString();
    EXPECT_EQ(read->object()["title"].toString(), title);
    EXPECT_GT(read->object()["length"].toDouble(), 0.4);
  }

  // Starts a save of `title` into `path` that stops at `step`; the copy's path once it
  // stopped there.
  std::unique_ptr<QProcess> startStopped(const QString& path, const QString& title, const char* step, QString* copy) {
    auto probe = std::make_unique<QProcess>();
    *copy = startStoppedSave(*probe, path, title, step, goFile());
    EXPECT_FALSE(copy->isEmpty()) << "the save did not stop at its copy";
    return probe;
  }
  static void kill(QProcess& probe) {
    probe.kill();  // SIGKILL
    EXPECT_TRUE(probe.waitForFinished(kEventCeilingMs));
  }
  // A save that runs to its end.
  static int save(const QString& path, const QString& title) {
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(kTagSaveProbe, {path, title});
    if (!probe.waitForFinished(kEventCeilingMs)) return -1;
    return probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
  }
  QString goFile() const { return sandbox.path() + QStringLiteral("/go"); }

  // The names of save copies in the folder that are not among the look-alikes.
  static QStringList copiesIn(const QString& folder, const LookAlikes& lookAlikes) {
    QStringList copies;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      if (platform::isSaveCopyName(name) && !lookAlikes.names.contains(name)) copies << name;
    return copies;
  }
};

}  // namespace

// Killed when the copy was made, when it was written, and when it had replaced the song:
// the song is the old one or the new one, whole; a copy left behind goes with the next save
// into the folder, and nothing of the user's goes with it.
TEST_F(TagSaveKilled, TheSongStaysWholeAndTheNextSaveIntoTheFolderRemovesTheCopyLeftBehind) {
  const struct {
    const char* song;
    const char* step;
    bool replaced;  // the song has its new tag
  } cases[] = {
      {"song.mp3", "created", false}, {"song.mp3", "written", false}, {"song.mp3", "replaced", true},
      {"song.ogg", "created", false}, {"song.ogg", "written", false}, {"song.ogg", "replaced", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.song) + " killed when its copy was " + c.step);
    QDir(music.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(music.path()));
    const QString path = song(QString::fromLatin1(c.song));
    const QString other = song(QStringLiteral("other.mp3"));
    const LookAlikes lookAlikes(music.path());

    QString copy;
    auto probe = startStopped(path, longTitle("New "), c.step, &copy);
    EXPECT_EQ(QFileInfo(copy).path(), music.path());
    EXPECT_TRUE(platform::isSaveCopyName(QFileInfo(copy).fileName())) << copy.toStdString();
    kill(*probe);
    expectWhole(path, c.replaced ? longTitle("New ") : QStringLiteral("Old"));
    EXPECT_EQ(copiesIn(music.path(), lookAlikes).size(), c.replaced ? 0 : 1) << copiesIn(music.path(), lookAlikes).join(u' ').toStdString();

    // The next save, of another song of the folder.
    ASSERT_EQ(save(other, longTitle("Other ")), 0);
    EXPECT_TRUE(copiesIn(music.path(), lookAlikes).isEmpty()) << copiesIn(music.path(), lookAlikes).join(u' ').toStdString();
    expectWhole(other, longTitle("Other "));
    expectWhole(path, c.replaced ? longTitle("New ") : QStringLiteral("Old"));
    lookAlikes.expectKept();
  }
}

// The next start finds the copy of a save killed in any folder through the note the save
// left, and removes it with the other stale copies of that folder; not one of a save that
// still runs, which then ends well.
TEST_F(TagSaveKilled, TheNextStartRemovesTheCopyOfAKilledSaveButNotOneOfASaveThatRuns) {
  const QString killedSong = song(QStringLiteral("killed.mp3"));
  const QString runningSong = song(QStringLiteral("running.ogg"));
  const LookAlikes lookAlikes(music.path());
  QFile::remove(goFile());

  // The save that runs on started first: the killed one's save, the first into the folder
  // in its run, leaves its copy as it is.
  QString killedCopy, runningCopy;
  auto running = startStopped(runningSong, longTitle("Running "), "written", &runningCopy);
  auto killed = startStopped(killedSong, longTitle("Killed "), "written", &killedCopy);
  kill(*killed);
  ASSERT_TRUE(QFile::exists(killedCopy));
  ASSERT_TRUE(QFile::exists(runningCopy));

  EXPECT_EQ(platform::removeStaleSaveCopiesOfEarlierRuns(), 1);
  EXPECT_FALSE(QFile::exists(killedCopy));
  EXPECT_TRUE(QFile::exists(runningCopy)) << "the copy of a save that runs was removed";
  // A save into the folder meanwhile leaves it too.
  EXPECT_EQ(platform::removeStaleSaveCopies(music.path()), 0);
  EXPECT_TRUE(QFile::exists(runningCopy));

  writeFile(goFile(), "go");
  ASSERT_TRUE(running->waitForFinished(kEventCeilingMs));
  EXPECT_EQ(running->exitCode(), 0);
  expectWhole(runningSong, longTitle("Running "));
  expectWhole(killedSong, QStringLiteral("Old"));
  EXPECT_TRUE(copiesIn(music.path(), lookAlikes).isEmpty()) << copiesIn(music.path(), lookAlikes).join(u' ').toStdString();
  lookAlikes.expectKept();
  // Nothing is left to do at the start after.
  EXPECT_EQ(platform::removeStaleSaveCopiesOfEarlierRuns(), 0);
  EXPECT_TRUE(QDir(platform::defaultTemporaryFolder() + QStringLiteral("saves")).isEmpty());
}
