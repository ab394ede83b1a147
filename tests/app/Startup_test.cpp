// Starts the real Vantor2 program headless, as a user would, in a sandbox of its own: XDG
// folders in a temporary folder, the settings tree installed there, messages written to
// standard error instead of boxes. A started program is ended with SIGTERM, which it
// takes as a request to quit.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <functional>
#include <memory>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/DataAccessDetect.h"
#include "core/LogClassUnit.h"
#include "core/RegVantor.h"
#include "core/SettingsInstaller.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "platform/database.h"
#include "platform/registry.h"
#include "support/cd_image.h"
#include "support/earlier_kept_bytes.h"
#include "support/ffmpeg_peer.h"
#include "support/file_bytes.h"
#include "support/group_member_save.h"
#include "support/mutagen_peer.h"
#include "support/other_user.h"
#include "support/stopped_save.h"
#include "support/xdg_sandbox.h"
#include "program_path.h"

namespace {

const QString kSettingsTree = QStringLiteral(VANTOR_BINARY_DIR "/bin/vantor2-settings.reg");

// Counts the replacements of one file (a rename onto its name), as an observer outside
// the program sees them. The renames' other halves (the temporary files moved away, each
// of its own name) are watched too: the kernel folds an event into the one before it when
// both are alike and unread, so renames onto one name watched alone would count as one.
class ReplacementWatch {
 public:
  explicit ReplacementWatch(const QString& file) : name_(QFileInfo(file).fileName().toUtf8()) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0)
      ::inotify_add_watch(fd_, QFile::encodeName(QFileInfo(file).path()).constData(), IN_MOVED_FROM | IN_MOVED_TO);
  }
  ~ReplacementWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  // Replacements seen so far.
  int count() {
    alignas(inotify_event) char buffer[64 * 1024];
    ssize_t got = 0;
    while ((got = ::read(fd_, buffer, sizeof buffer)) > 0)
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if ((event->mask & IN_MOVED_TO) && event->len > 0 && name_ == event->name) ++count_;
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    return count_;
  }

 private:
  QByteArray name_;
  int fd_ = -1;
  int count_ = 0;
};

class ProgramStart : public ::testing::Test {
 protected:
  XdgSandbox sandbox;

  void SetUp() override {
    ASSERT_TRUE(QFile::exists(kProgram));
    QString error;
    ASSERT_TRUE(InstallSettingsTree(kSettingsTree, &error)) << error.toStdString();
    ASSERT_TRUE(QDir().mkpath(runtimeFolder()));
    // Qt's rules for the runtime folder: owned by the user, private.
    QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  QString runtimeFolder() const { return sandbox.path() + QStringLiteral("/runtime"); }
  QString tmpFolder() const { return sandbox.path() + QStringLiteral("/tmp"); }
  QString stateFolder() const { return sandbox.path() + QStringLiteral("/state"); }
  QString traceFile() const { return stateFolder() + QStringLiteral("/Vantor2/vt2log.txt"); }
  QString bandFile() const { return sandbox.path() + QStringLiteral("/data/Vantor2/spl.dat"); }

  // Without a runtime folder, XDG_RUNTIME_DIR is unset and the temporary folder is the
  // sandbox's own.
  std::unique_ptr<QProcess> start(const QStringList& arguments, bool withRuntimeFolder = true) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();  // has the sandbox's XDG folders
    env.insert(QStringLiteral("XDG_STATE_HOME"), stateFolder());
    if (withRuntimeFolder) {
      env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
    } else {
      env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
      env.insert(QStringLiteral("TMPDIR"), tmpFolder());
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VANTOR2_UNATTENDED"), QStringLiteral("1"));
    process->setProcessEnvironment(env);
    process->start(kProgram, arguments);
    EXPECT_TRUE(process->waitForStarted(60000));
    return process;
  }

  // Waits, bounded, until `done` holds; false when it never did.
  static bool waitUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(60000);
    while (!done()) {
      if (deadline.hasExpired()) return false;
      QTest::qWait(50);
    }
    return true;
  }

  QStringList traceLines() const {
    QFile file(traceFile());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }

  // A line that only an earlier run can have left: a run that started its trace has
  // removed it.
  void markEarlierRun() const {
    QFile file(traceFile());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("[earlier run]\r\n");
  }

  bool mainWindowShown() const {
    const QStringList lines = traceLines();
    // Shown and through its first activation, after which the trace is quiet until the end.
    return !lines.contains(QStringLiteral("[earlier run]")) && lines.contains(QStringLiteral("[Vantor2][Splash]Free")) &&
           lines.contains(QStringLiteral("[Vantor2][Startup]Systray inited"));
  }

  // Expected appear in Lines in this order (other lines may come between them).
  static bool InOrder(const QStringList& Lines, const QStringList& Expected) {
    qsizetype at = 0;
    for (const QString& line : Expected) {
      at = Lines.indexOf(line, at);
      if (at < 0) return false;
      ++at;
    }
    return true;
  }

  // Ends a started program the way a session end would and gives its exit code.
  static int endProgram(QProcess& process) {
    process.terminate();
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return process.exitCode();
  }

  // Starts the program (after an earlier run, when there was one), waits for its main window
  // and ends it: what it told the user (on standard error), or a text that says what failed.
  QString startAndEndTelling() {
    if (QFile::exists(traceFile())) markEarlierRun();
    auto program = start({QStringLiteral("-LOG_STARTUP")});
    if (!waitUntil([&] { return mainWindowShown(); })) {
      ADD_FAILURE() << "the main window was not shown";
      program->kill();
      program->waitForFinished(60000);
      return QStringLiteral("<no main window>");
    }
    EXPECT_EQ(endProgram(*program), 0);
    return QString::fromLocal8Bit(program->readAllStandardError());
  }
};

TEST_F(ProgramStart, TraceHoldsEveryStepInOrderForEitherFormOfTheSwitch) {
  DetectSQLiteVersion();
  const QStringList expected{
      QStringLiteral("[Vantor2][General]Logfile created."),
      QStringLiteral("[Vantor2][SQLite]") + SQLiteVersionText,
      QStringLiteral("[Vantor2][Application]Initialize"),
      QStringLiteral("[Vantor2][Application]ShowHint"),
      QStringLiteral("[Vantor2][Application]Created splash"),
      QStringLiteral("[Vantor2][Splash]Show"),
      QStringLiteral("[Vantor2][General]InitInstance"),
      // The main window's creation: its modules, its first view, and its end.
      QStringLiteral("[Vantor2][DataModule]Connect check"),
      QStringLiteral("[Vantor2][DataModule]Created"),
      QStringLiteral("[Vantor2][General]Capitalizer Object"),
      QStringLiteral("[Vantor2][AFE]Created"),
      QStringLiteral("[Vantor2][Startup]Exit point"),
      QStringLiteral("[Vantor2][Application]Create main form"),
      QStringLiteral("[Vantor2][Splash]Free"),
      QStringLiteral("[Vantor2][Startup]Window state"),
      QStringLiteral("[Vantor2][Startup]Systray inited"),
      QStringLiteral("[Vantor2][Application]Run"),
      // The window goes with the application, its modules last.
      QStringLiteral("[Vantor2][Destroy]Action data module"),
  };
  for (const QString& option : {QStringLiteral("/log_startup"), QStringLiteral("-LOG_STARTUP")}) {
    SCOPED_TRACE(option.toStdString());
    if (QFile::exists(traceFile())) markEarlierRun();
    auto program = start({option});
    ASSERT_TRUE(waitUntil([&] { return mainWindowShown(); }));
    EXPECT_EQ(endProgram(*program), 0);
    // Each run starts the file afresh: the second run's lines do not follow the first's.
    const QStringList lines = traceLines();
    EXPECT_EQ(lines.first(), expected.first());
    EXPECT_TRUE(InOrder(lines, expected)) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.last(), expected.last());
    EXPECT_TRUE(QFile::exists(bandFile()));
  }
}

TEST_F(ProgramStart, WithoutTheSwitchNoTraceIsWritten) {
  auto program = start({});
  // The splash writes its band first thing; the program may be ended at any step after.
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(bandFile()); }));
  EXPECT_EQ(endProgram(*program), 0);
  EXPECT_FALSE(QFile::exists(traceFile()));
}

TEST_F(ProgramStart, MissingSettingsKeyIsNamedAndEndsTheStartBeforeAnyWindow) {
  struct Case {
    QString path;  // relative to the program's root key; empty for the root itself
    QString message;
  };
  const QList<Case> cases{
      {QString(), QStringLiteral("Error opening main registry key.")},
      {QStringLiteral("MP3E\\View\\Normal\\Colors"),
       QStringLiteral("Error opening registry: \n\n   \"MP3E (View\\Normal\\Colors)\"")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    ASSERT_TRUE(InstallSettingsTree(kSettingsTree));
    platform::Registry registry;
    ASSERT_TRUE(registry.deleteKey(c.path.isEmpty() ? TRegVantor::RootKey() : TRegVantor::RootKey() + u'\\' + c.path));

    auto program = start({QStringLiteral("-LOG_STARTUP")});
    ASSERT_TRUE(program->waitForFinished(60000));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(program->readAllStandardError()).contains(c.message));
    EXPECT_EQ(traceLines(), QStringList{QStringLiteral("[Vantor2][General]Logfile created.")});
    EXPECT_FALSE(QFile::exists(bandFile()));
  }
}

// A damaged settings file names the file, the line and the reason, and does not send the
// user to reinstall: the fix is that line.
TEST_F(ProgramStart, DamagedSettingsFileNamesFileAndLineAndEndsTheStart) {
  const QString file = platform::registryFile(platform::RegRoot::CurrentUser);
  QFile settings(file);
  ASSERT_TRUE(settings.open(QIODevice::Append));
  settings.write("[HKEY_CURRENT_USER\\Software\\Quorvel Design\\Vantor2\\Preferences]\n\"Cut\"=dword:0000000");
  settings.close();
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  const qsizetype cutLine = settings.readAll().count('\n') + 1;
  settings.close();

  auto program = start({QStringLiteral("-LOG_STARTUP")});
  ASSERT_TRUE(program->waitForFinished(60000));
  EXPECT_EQ(program->exitCode(), 1);
  const QString message = QString::fromLocal8Bit(program->readAllStandardError());
  EXPECT_TRUE(message.contains(file)) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("line %1").arg(cutLine))) << message.toStdString();
  EXPECT_FALSE(message.contains(QStringLiteral("install"))) << message.toStdString();
  EXPECT_FALSE(QFile::exists(bandFile()));
}

// A "Data" value of the wrong type is reported once and ends the start there, before the
// splash or any window.
TEST_F(ProgramStart, DataValueOfTheWrongTypeEndsTheStartAfterItsMessage) {
  platform::Registry registry;
  ASSERT_TRUE(registry.setValue(TRegVantor::RootKey() + QStringLiteral("\\Preferences\\Paths"), QStringLiteral("Data"),
                                platform::RegValue::dword(7)));
  auto program = start({QStringLiteral("-LOG_STARTUP")});
  ASSERT_TRUE(program->waitForFinished(60000));
  EXPECT_EQ(program->exitCode(), 1);
  const QString message = QString::fromLocal8Bit(program->readAllStandardError());
  EXPECT_EQ(message.count(QStringLiteral("Error reading main registry key.")), 1) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("is not a text")));
  EXPECT_FALSE(QFile::exists(bandFile()));
  EXPECT_FALSE(traceLines().contains(QStringLiteral("[Vantor2][Application]Created splash")));
}

// A fallback folder that another user could have made (one open to everybody) or did make
// (one of another user's) is not used: the program starts without the guard, and the trace
// says why once, naming the folder. Only root can give a folder to another user.
TEST_F(ProgramStart, WithoutAPrivateFolderTheGuardStandsAsideAndTheTraceSaysSo) {
  const QString shared = tmpFolder() + QStringLiteral("/vantor2-%1").arg(::geteuid());
  ASSERT_TRUE(QDir().mkpath(shared));
  const auto owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
  const struct {
    const char* what;
    std::function<bool()> prepare;
    QString reason;
  } cases[] = {
      {"open to others",
       [&] { return QFile::setPermissions(shared, owner | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther); },
       QStringLiteral("open to other users")},
      {"another user's",
       [&] {
         return QFile::setPermissions(shared, owner) &&
                ::chown(QFile::encodeName(shared).constData(), kUnprivilegedId, kUnprivilegedId) == 0;
       },
       QStringLiteral("belongs to another user")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.reason.contains(QStringLiteral("another user")) && ::geteuid() != 0)
      GTEST_SKIP() << "only root can give a folder to another user; the guard's own tests cover it without root";
    ASSERT_TRUE(c.prepare());
    QFile::remove(traceFile());
    auto program = start({QStringLiteral("-LOG_STARTUP")}, false);
    ASSERT_TRUE(waitUntil([&] { return mainWindowShown(); }));
    EXPECT_EQ(endProgram(*program), 0);
    const QStringList trace = traceLines();
    ASSERT_GE(trace.size(), 2);
    EXPECT_TRUE(trace[1].startsWith(QStringLiteral("[Vantor2][MultInst]No private folder"))) << trace[1].toStdString();
    EXPECT_TRUE(trace[1].contains(shared)) << trace[1].toStdString();
    EXPECT_TRUE(trace[1].contains(c.reason)) << trace[1].toStdString();
    EXPECT_EQ(trace.filter(QStringLiteral("[MultInst]")).size(), 1);
  }
}

// A trace file that is a second name of another file of the user's (a hard link) is not
// written, as a symbolic link is not: the other file keeps its contents.
TEST_F(ProgramStart, TraceFileThatIsAHardLinkLeavesTheOtherFileAlone) {
  const QString notes = sandbox.path() + QStringLiteral("/notes.txt");
  {
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("my notes\n");
  }
  ASSERT_TRUE(QDir().mkpath(QFileInfo(traceFile()).path()));
  ASSERT_EQ(::link(QFile::encodeName(notes).constData(), QFile::encodeName(traceFile()).constData()), 0);
  auto program = start({QStringLiteral("-LOG_STARTUP")});
  // The band is written after the trace's start and before the main window.
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(bandFile()); }));
  EXPECT_EQ(endProgram(*program), 0);
  QFile file(notes);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("my notes\n"));
}

// A tag save killed half-way left its temporary copy beside the song; the next start of
// the program removes it, and nothing else of the folder.
TEST_F(ProgramStart, TheCopyOfASaveKilledInAnEarlierRunIsRemovedAtTheStart) {
  const QString music = sandbox.path() + QStringLiteral("/music");
  const QString song = music + QStringLiteral("/song.mp3");
  const QString userFile = music + QStringLiteral("/song.mp3.Ab12Cd");
  ASSERT_TRUE(QDir().mkpath(music));
  const QByteArray audio = readFileBytes(QStringLiteral(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3"));
  ASSERT_NE(audio, "<missing>");
  for (const QString& path : {song, userFile}) writeFile(path, audio);
  // The save stops once its copy is written, and is killed there.
  QProcess probe;
  const QString copy =
      startStoppedSave(probe, song, QStringLiteral("x").repeated(3000), "written", sandbox.path() + QStringLiteral("/go"));
  ASSERT_FALSE(copy.isEmpty()) << "the save did not stop at its copy";
  probe.kill();
  ASSERT_TRUE(probe.waitForFinished(60000));
  ASSERT_TRUE(QFile::exists(copy)) << copy.toStdString();

  auto program = start({QStringLiteral("-LOG_STARTUP")});
  ASSERT_TRUE(waitUntil([&] { return mainWindowShown(); }));
  EXPECT_EQ(endProgram(*program), 0);
  EXPECT_FALSE(QFile::exists(copy)) << copy.toStdString();
  EXPECT_EQ(readFileBytes(song), audio) << "the song was changed";
  EXPECT_EQ(readFileBytes(userFile), audio) << "the user's file was changed";
}

// Saves killed while they wrote songs where they stand (root without the right to give files
// away saves daemon's songs) left the songs part-written, each in a folder of its own; then
// mutagen set the artist in one of them. The next start puts the old bytes back into the song
// as its save left it, and never writes the other: its old bytes stay beside it under another
// name, and the start tells the user where they are, once.
TEST_F(ProgramStart, TheStartPutsTheOldBytesOfASaveCutShortBackOnlyIntoTheSongAsItLeftItAndTellsOfTheRestOnce) {
  ASSERT_EQ(::geteuid(), 0u) << "the saves are made as root without the right to give files away: the test runs as root";
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
  ASSERT_TRUE(QFile::exists(kSetprivTool)) << "setpriv (util-linux) is needed";
  const std::optional<QByteArray> tone = peer::encodeToneWithFfmpeg(8, 128);
  ASSERT_TRUE(tone);
  const QString untouched = sandbox.path() + QStringLiteral("/music1/song.mp3");
  const QString changed = sandbox.path() + QStringLiteral("/music2/song.mp3");
  QString old[2];
  for (int i = 0; i < 2; ++i) {
    const QString& song = i == 0 ? untouched : changed;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(song).path()));
    writeFile(song, *tone);
    ASSERT_TRUE(peer::runMutagen(kUnpaddedTitleScript, {song, QStringLiteral("Old")}));
    ASSERT_EQ(::chown(QFile::encodeName(song).constData(), 1, 1), 0);
    old[i] = md5Of(song);
    QProcess probe;
    const QString kept = startProbe(probe, kSetprivTool,
                                    kRootWithoutChown + QStringList{kTagSaveProbe, song, kOutgrowingTitle, QStringLiteral("overwriting"),
                                                                    sandbox.path() + QStringLiteral("/go")},
                                    QStringLiteral("stopped "));
    ASSERT_FALSE(kept.isEmpty()) << "the save did not stop while it wrote the song";
    probe.kill();
    ASSERT_TRUE(probe.waitForFinished(60000));
    ASSERT_NE(md5Of(song), old[i]);
  }
  ASSERT_TRUE(peer::runMutagen(kSetArtistScript, {changed, QStringLiteral("Another Program")}));
  const QString changedBytes = md5Of(changed);

  const QString said[2] = {startAndEndTelling(), startAndEndTelling()};  // by each of two starts
  EXPECT_EQ(md5Of(untouched), old[0]) << "the old bytes were not put back";
  EXPECT_EQ(md5Of(changed), changedBytes) << "the old bytes were written over another program's change";
  const QStringList left = QDir(QFileInfo(changed).path()).entryList({QStringLiteral(".song.mp3.vt2old-*")}, QDir::Files | QDir::Hidden);
  ASSERT_EQ(left.size(), 1) << left.join(u' ').toStdString();
  const QString leftPath = QFileInfo(changed).path() + u'/' + left[0];
  EXPECT_EQ(md5Of(leftPath), old[1]) << "what is left is not the song as it was before the save";
  EXPECT_TRUE(said[0].contains(leftPath) && said[0].contains(QStringLiteral("were not put back"))) << said[0].toStdString();
  EXPECT_FALSE(said[1].contains(QStringLiteral("were not put back"))) << "told again: " << said[1].toStdString();
  EXPECT_EQ(QDir(QFileInfo(untouched).path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("song.mp3")});
}

// Saves of the program's earlier release, cut short while they wrote songs where they stand,
// left the songs' old bytes beside them in that release's form and noted them: one song
// part-written, one as it was, one whose old bytes were never finished. The first start after
// the upgrade writes none of the songs: the old bytes of the one that holds them whole, and the
// unfinished ones, go; those of the part-written song are left as the song was before that save,
// under another name, and the start tells the user where and why, once.
TEST_F(ProgramStart, TheStartLeavesTheOldBytesAnEarlierReleaseKeptAsTheSongWasAndTellsOfThemOnce) {
  const QByteArray audio = readFileBytes(QStringLiteral(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3"));
  ASSERT_NE(audio, "<missing>");
  ASSERT_GT(audio.size(), 4096);
  const struct {
    const char* folder;
    const char* mark;
    QByteArray holds;  // the song as the cut-short save left it
    bool left;
  } cases[] = {
      {"torn", "VT2KEEP1", noiseBytes(4096, 5) + audio.mid(4096), true},
      {"untouched", "VT2KEEP1", audio, false},
      {"unfinished", "VT2KEEP0", audio, false},
  };
  const QString old = md5Of(QStringLiteral(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3"));
  QString before[3];
  for (int i = 0; i < 3; ++i) {
    const QString song = sandbox.path() + QStringLiteral("/music/") + QLatin1String(cases[i].folder) + QStringLiteral("/song.mp3");
    writeFile(song, cases[i].holds);
    const QString kept = earlierKeptPath(song, QStringLiteral("Earl0%1").arg(i));
    writeFile(kept, earlierKeptBytes(song, cases[i].mark, audio));
    ASSERT_TRUE(QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(noteEarlierKeptBytes(sandbox.path() + QStringLiteral("/cache"), kept, QStringLiteral("Earlier%1Note").arg(i)));
    before[i] = md5Of(song);
  }

  const QString said[2] = {startAndEndTelling(), startAndEndTelling()};  // by each of two starts
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].folder);
    const QString folder = sandbox.path() + QStringLiteral("/music/") + QLatin1String(cases[i].folder);
    EXPECT_EQ(md5Of(folder + QStringLiteral("/song.mp3")), before[i]) << "the song was written";
    const QStringList left = QDir(folder).entryList({QStringLiteral(".song.mp3.vt2old-*")}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), cases[i].left ? 2 : 1)
        << QDir(folder).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
    if (!cases[i].left) continue;
    ASSERT_EQ(left.size(), 1);
    const QString leftPath = folder + u'/' + left[0];
    EXPECT_EQ(md5Of(leftPath), old) << "what is left is not the song as it was before the save";
    EXPECT_TRUE(said[0].contains(leftPath) && said[0].contains(QStringLiteral("earlier version"))) << said[0].toStdString();
    EXPECT_EQ(said[0].count(QStringLiteral("were not put back")), 1) << said[0].toStdString();
    EXPECT_FALSE(said[1].contains(QStringLiteral("were not put back"))) << "told again: " << said[1].toStdString();
  }
}

// Starts the cd_image_probe helper on `image`; the private folder through which it holds the
// image, once it holds it (empty when it ended or said nothing within the ceiling).
QString startHoldingProbe(QProcess& probe, const QString& image, const QString& goFile) {
  return startProbe(probe, QStringLiteral(VANTOR_BINARY_DIR "/bin/cd_image_probe"), {image, goFile},
                    QStringLiteral("holding "));
}

// A run killed while it held a CD image open left the image's private folder in the
// temporary folder; the next start removes it, and not the folder of another run that still
// holds its image.
TEST_F(ProgramStart, TheImageFolderOfARunKilledInAnEarlierRunIsRemovedAtTheStart) {
  const QString music = sandbox.path() + QStringLiteral("/music");
  ASSERT_TRUE(QDir().mkpath(music));
  const QString image = WriteAudioCdImage(music, 2, 1);
  ASSERT_FALSE(image.isEmpty());
  const QString go = sandbox.path() + QStringLiteral("/go");
  QProcess killed, running;
  const QString left = startHoldingProbe(killed, image, go);
  ASSERT_FALSE(left.isEmpty()) << "the probe did not hold the image";
  killed.kill();
  ASSERT_TRUE(killed.waitForFinished(60000));
  ASSERT_TRUE(QFileInfo(left).isDir()) << left.toStdString();
  const QString held = startHoldingProbe(running, image, go);
  ASSERT_FALSE(held.isEmpty()) << "the second probe did not hold the image";

  auto program = start({QStringLiteral("-LOG_STARTUP")});
  ASSERT_TRUE(waitUntil([&] { return mainWindowShown(); }));
  EXPECT_EQ(endProgram(*program), 0);
  EXPECT_FALSE(QFileInfo::exists(left)) << left.toStdString();
  EXPECT_TRUE(QFileInfo(held).isDir()) << "the folder of a run that holds its image: " << held.toStdString();

  writeFile(go, "go");
  ASSERT_TRUE(running.waitForFinished(60000));
  EXPECT_EQ(running.exitCode(), 0);
  EXPECT_FALSE(QFileInfo::exists(held)) << "a disc closed keeps its folder";
}

TEST_F(ProgramStart, SecondStartHandsOverAndEndsBeforeTouchingAnything) {
  auto first = start({QStringLiteral("-LOG_STARTUP")});
  ASSERT_TRUE(waitUntil([&] { return mainWindowShown(); }));
  const QStringList firstTrace = traceLines();

  auto second = start({QStringLiteral("-LOG_STARTUP")});
  ASSERT_TRUE(second->waitForFinished(60000));
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  // The second start never reached its trace: the running instance's file is untouched.
  EXPECT_EQ(traceLines(), firstTrace);
  EXPECT_EQ(first->state(), QProcess::Running);

  EXPECT_EQ(endProgram(*first), 0);
  EXPECT_TRUE(traceLines().contains(QStringLiteral("[Vantor2][Application]Run")));
  EXPECT_EQ(traceLines().constLast(), QStringLiteral("[Vantor2][Destroy]Action data module"));

  // With the first instance gone, a new start is the running instance again.
  markEarlierRun();
  auto third = start({QStringLiteral("-LOG_STARTUP")});
  ASSERT_TRUE(waitUntil([&] { return mainWindowShown(); }));
  EXPECT_EQ(endProgram(*third), 0);
}

// A settings file with a value of several megabytes: the start fills in its defaults (those
// of the window's creation and of its first activation) and the end stores the window's
// state and its parts' layouts with one replacement of the file each, not one per value or
// per step; what is stored as it was already is not written again.
TEST_F(ProgramStart, LargeSettingsFileIsWrittenOnceAtTheStartAndOnceAtTheEnd) {
  const QString key = TRegVantor::RootKey() + QStringLiteral("\\Preferences");
  const platform::RegValue large = platform::RegValue::string(QString(4 * 1024 * 1024, u'x'));
  ASSERT_TRUE(platform::Registry().setValue(key, QStringLiteral("Large"), large));
  ReplacementWatch replacements(platform::registryFile(platform::RegRoot::CurrentUser));
  ASSERT_TRUE(replacements.ok());

  auto program = start({QStringLiteral("-LOG_STARTUP")});
  ASSERT_TRUE(waitUntil([&] { return mainWindowShown(); }));
  const int atStart = replacements.count();
  // The freshly installed tree lacks many defaults: one write puts them all in.
  EXPECT_EQ(atStart, 1);
  EXPECT_EQ(endProgram(*program), 0);
  // The window's state when it closes, the parts' layouts when they go: together.
  EXPECT_EQ(replacements.count() - atStart, 1);
  EXPECT_TRUE(platform::Registry().value(key, QStringLiteral("Large")) == large);

  // Later starts: a default read for the first time only now (the last playlist's, once
  // there is a playlist) is written at the second start; once every default is in place, a
  // start only reads the file. An end that finds the window as it was stored changes
  // nothing and writes nothing.
  const struct {
    int atStart, atEnd;
  } later[] = {{1, 0}, {0, 0}};
  for (const auto& run : later) {
    SCOPED_TRACE(run.atStart);
    const int before = replacements.count();
    markEarlierRun();
    auto next = start({QStringLiteral("-LOG_STARTUP")});
    ASSERT_TRUE(waitUntil([&] { return mainWindowShown(); }));
    EXPECT_EQ(replacements.count() - before, run.atStart);
    EXPECT_EQ(endProgram(*next), 0);
    EXPECT_EQ(replacements.count() - before, run.atStart + run.atEnd);
  }
  EXPECT_TRUE(platform::Registry().value(key, QStringLiteral("Large")) == large);
}

// A request to end (SIGTERM) is answered at every step of a start with a large settings
// file: while the file is read, while the window is made, and once it stands. The wait is a
// guard against a hang, not a measure of speed.
TEST_F(ProgramStart, TerminationIsAnsweredAtEveryStepOfAStartWithALargeSettingsFile) {
  const QString key = TRegVantor::RootKey() + QStringLiteral("\\Preferences");
  const platform::RegValue large = platform::RegValue::string(QString(16 * 1024 * 1024, u'x'));
  ASSERT_TRUE(platform::Registry().setValue(key, QStringLiteral("Large"), large));
  const std::vector<std::pair<const char*, std::function<bool()>>> moments{
      {"reading the settings", [&] { return traceLines().contains(QStringLiteral("[Vantor2][General]Logfile created.")); }},
      {"making the window", [&] { return traceLines().contains(QStringLiteral("[Vantor2][General]InitInstance")); }},
      {"window shown", [&] { return mainWindowShown(); }},
  };
  for (const auto& [moment, reached] : moments) {
    SCOPED_TRACE(moment);
    QFile::remove(traceFile());
    auto program = start({QStringLiteral("-LOG_STARTUP")});
    ASSERT_TRUE(waitUntil(reached));
    program->terminate();
    // A guard against a hang, not a measure: a busy machine may take its time.
    ASSERT_TRUE(program->waitForFinished(60000));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
    platform::Registry after;
    ASSERT_TRUE(after.isValid()) << after.errorString().toStdString();
    EXPECT_TRUE(after.value(key, QStringLiteral("Large")) == large);
  }
}

// A step of the start that does not end soon (here: another process holds the standard
// database locked, so opening it waits out the database's busy time) does not keep a
// request to end waiting: the request ends the program inside that step, with exit code 0,
// rather than after the step fails. The wait is a guard against a hang.
TEST_F(ProgramStart, TerminationEndsAStartStuckInOneOfItsSteps) {
  const QString database =
      sandbox.path() + QStringLiteral("/data/Vantor2/") + TStandardDatabaseDataModule::DatabaseFileName();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(database).path()));
  platform::Connection holder(database, platform::Connection::Mode::CreateNew);
  holder.execute(QStringLiteral("CREATE TABLE Held (Id INTEGER)"));
  holder.execute(QStringLiteral("BEGIN EXCLUSIVE"));
  holder.execute(QStringLiteral("INSERT INTO Held VALUES (1)"));
  auto program = start({QStringLiteral("-LOG_STARTUP")});
  // Its last line before the database is opened names the data folder.
  const QString opening = QStringLiteral("[Vantor2][StandardDataModule]") + QFileInfo(database).path() + u'/';
  ASSERT_TRUE(waitUntil([&] { return traceLines().contains(opening); }));
  program->terminate();
  ASSERT_TRUE(program->waitForFinished(60000));
  EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program->exitCode(), 0);
  EXPECT_TRUE(traceLines().filter(QStringLiteral("Connected to main DB")).isEmpty())
      << "the step ran to its end: " << traceLines().join(u'\n').toStdString();
  holder.execute(QStringLiteral("COMMIT"));
}

}  // namespace
