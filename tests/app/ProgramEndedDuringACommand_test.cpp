// The real Vantor2, a process of its own on a screen under a window manager (Xvfb with
// openbox), worked from outside as a user works it (keys and clicks through xdotool) and sent
// SIGTERM, as a session's end sends it, once, or twice as an impatient session sends it, while
// a command is under way:
//   - the add-to-database assistant reading the 20,000 songs of a folder into a volume: the
//     add stops as its Cancel would stop it, keeping nothing, and the user is told so (the
//     message, kept until the end's writes are done, goes to standard error in an unattended
//     run);
//   - Preferences' OK waiting for another program that rewrites the settings file in place
//     and pauses, the settings on a FUSE mount (bindfs) where only what the file lacks tells
//     of that program: the save waits with its sign, finishes once that program is done, and
//     the changed value is stored.
// Either way the program then ends by itself, the normal way, with exit code 0, however many
// signals came; the playlists stored before are stored still. What is stored is read by
// python (sqlite3, the settings file's text), not by the program.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include "core/ProgramVersion.h"
#include "core/RegVantor.h"
#include "core/SettingsInstaller.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/VantorDataModule.h"
#include "platform/file_state.h"
#include "platform/registry.h"
#include "platform/sound.h"
#include "sandboxed_program.h"
#include "support/desktop_user.h"
#include "support/event_wait.h"
#include "support/file_bytes.h"
#include "support/file_opens.h"
#include "support/fuse_mount.h"
#include "support/peer_process.h"
#include "support/scripted_dialogs.h"
#include "support/settings_rewriter.h"
#include "support/signal_delivery.h"
#include "support/stored_playlists.h"
#include "support/window_manager_screen.h"
#include "support/xdg_sandbox.h"

namespace program_ended_during_a_command {

const QString kShippedTree = QStringLiteral(VANTOR_BINARY_DIR "/bin/vantor2-settings.reg");
constexpr int kSongsInTheFolder = 20000;

// Count copies of a tenth of a second of MP3 made by lame, its artist, album and title set by
// mutagen, in Folder (made), named 00000.mp3 and on; their paths. Fails the test when they
// cannot be made.
QStringList MakeSongs(const QString& Folder, int Count) {
  const PeerResult made = runPython(R"py(
import os, shutil, subprocess, sys
from mutagen.id3 import ID3, TALB, TIT2, TPE1
folder, count = sys.argv[1], int(sys.argv[2])
os.makedirs(folder, exist_ok=True)
sample = os.path.join(folder, 'sample.part')
# A tenth of a second of silence.
subprocess.run(['lame', '--quiet', '-r', '-s', '44.1', '-m', 'm', '--bitwidth', '16', '-b', '32', '-', sample],
               input=bytes(8820), check=True, stderr=subprocess.DEVNULL)
tag = ID3()
tag.add(TPE1(encoding=3, text='Interrupted Artist'))
tag.add(TALB(encoding=3, text='Never Half Added'))
tag.add(TIT2(encoding=3, text='Song'))
tag.save(sample)
for i in range(count):
    shutil.copyfile(sample, os.path.join(folder, '%05d.mp3' % i))
os.remove(sample)
)py",
                                    {Folder, QString::number(Count)});
  EXPECT_TRUE(made.ran && made.exitCode == 0) << "lame and python3-mutagen are needed: " << made.err.toStdString();
  QStringList songs;
  for (int i = 0; i < Count; ++i) songs << Folder + QStringLiteral("/%1.mp3").arg(i, 5, 10, QLatin1Char('0'));
  return songs;
}

// The library file as python's sqlite3 reads it: its tracks ("tracks: N"), and the volumes
// by name; what python said when it could not read it.
QString LibraryReadByPython(const QString& Library) {
  const PeerResult r = runPython(R"py(
import sqlite3, sys
db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
print('tracks: %d; volumes: %s' % (db.execute("SELECT count(*) FROM tblDetail").fetchone()[0],
                                   ', '.join(r[0] for r in db.execute("SELECT DisplayName FROM tblAliases"))))
)py",
                                 {Library});
  return r.ran && r.exitCode == 0 ? r.out.trimmed() : QStringLiteral("python: ") + r.err;
}

// The dword Name of the key Key (from HKEY_CURRENT_USER on) in the settings file File, read
// by python from the file's text ("dword:N", "none"); what python said when it could not read
// the file.
QString StoredDWordReadByPython(const QString& File, const QString& Key, const QString& Name) {
  const PeerResult r = runPython(R"py(
import sys
data = open(sys.argv[1], 'rb').read()
text = data.decode('utf-16') if data[:2] == b'\xff\xfe' else data.decode('utf-8')
section, found = None, 'none'
for line in text.splitlines():
    if line.startswith('[') and line.endswith(']'):
        section = line[1:-1]
    elif section == 'HKEY_CURRENT_USER\\' + sys.argv[2] and line.startswith('"%s"=dword:' % sys.argv[3]):
        found = 'dword:%d' % int(line.split(':', 1)[1], 16)
print(found)
)py",
                                 {File, Key, Name});
  return r.ran && r.exitCode == 0 ? r.out.trimmed() : QStringLiteral("python: ") + r.err;
}

class ProgramEndedDuringACommand : public ::testing::TestWithParam<int> {
 protected:
  // In the temporary folder, named for this process: the settings folder may be a FUSE mount
  // whose backing folder lies in it.
  XdgSandbox sandbox{BindfsMount::markedFolderTemplate()};
  // What the preparation in this process would tell.
  ScriptedDialogs dialogs;
  SandboxedProgram vantor{sandbox.path()};

  // The user's home: the folder browser starts there.
  QString Home() const { return sandbox.path() + QStringLiteral("/home"); }

  void InstallSettings() {
    QString error;
    ASSERT_TRUE(InstallSettingsTree(kShippedTree, &error)) << error.toStdString();
    ASSERT_TRUE(QDir().mkpath(Home()));
  }

  // The default playlist holding three songs, stored as the program stores it; the standard
  // database's file.
  void StoreDefaultPlaylist() {
    held = MakeSongs(sandbox.path() + QStringLiteral("/held"), 3);
    TStandardDatabaseStartup startup;
    startup.Arguments = {QStringLiteral("Vantor2")};
    startup.ProbeCDDrives = [] { return QStringList(); };
    startup.SoundOutput = [] { return std::make_unique<platform::PulledSoundOutput>(); };
    TStandardDatabaseDataModule standard(nullptr, startup);
    TPlaylistEx* playlist = standard.GetDefaultPlaylist();
    ASSERT_NE(playlist, nullptr);
    for (const QString& song : held) playlist->Add(song, 1);
    ASSERT_TRUE(standard.SavePlaylist(playlist->ID));
    standard.WriteWaitingTextsNow();
    playlistID = playlist->ID;
    standardFile = standard.Database().path();
  }

  // The program started on Screen, through its first activation, its main window having the
  // keyboard.
  void Start(const WindowManagerScreen& Screen) {
    QProcessEnvironment environment = Screen.Environment();
    environment.insert(QStringLiteral("HOME"), Home());
    program = vantor.Start(environment);
    ASSERT_EQ(program->state(), QProcess::Running) << program->errorString().toStdString();
    user = std::make_unique<DesktopUser>(Screen.Display(), *program);
    ASSERT_TRUE(QTest::qWaitFor([&] { return vantor.FirstActivationDone() || program->state() != QProcess::Running; },
                                kEventCeilingMs));
    ASSERT_NE(user->FocusedWindow(ProgramCaption()), 0u) << user->Error().toStdString() << Said().toStdString();
  }

  // SIGTERM sent Count times, each taken by the program before the next is sent.
  void RequestTheEnd(int Count) {
    for (int i = 0; i < Count; ++i)
      ASSERT_TRUE(SendAndSeeTaken(program->processId(), SIGTERM)) << "signal " << i + 1 << " was not taken";
  }

  // The program ended by itself, the normal way, with exit code 0.
  void ExpectItEndsWithExitCodeZero() {
    if (!program->waitForFinished(2 * kEventCeilingMs)) {
      ADD_FAILURE() << "the program still runs: " << Said().toStdString();
      program->kill();
      program->waitForFinished(kEventCeilingMs);
      return;
    }
    err += QString::fromLocal8Bit(program->readAllStandardError());
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit) << "it was killed by a signal: " << Said().toStdString();
    EXPECT_EQ(program->exitCode(), 0) << Said().toStdString();
  }

  // Nothing when a step of the user's is Done; else why not, and what the program said.
  std::string Why(bool Done) { return Done ? std::string() : (user->Error() + u'\n' + Said()).toStdString(); }

  // What the program said on standard error so far.
  QString Said() {
    if (program) err += QString::fromLocal8Bit(program->readAllStandardError());
    return err;
  }

  void ExpectThePlaylistStoredStill() {
    EXPECT_EQ(StoredFileNames(ReadStoredPlaylist(standardFile, playlistID)), held) << "the playlist stored before";
  }

  std::unique_ptr<QProcess> program;
  std::unique_ptr<DesktopUser> user;
  QString err;
  QStringList held;
  qint32 playlistID = 0;
  QString standardFile;
};

}  // namespace program_ended_during_a_command

using AddToDatabaseEndedBySignals = program_ended_during_a_command::ProgramEndedDuringACommand;
using PreferencesSaveEndedBySignals = program_ended_during_a_command::ProgramEndedDuringACommand;

// File > Database > Add Items To Database..., Next, the volume chosen, the home's folder
// added ("Add Directories": the browser starts at home), Finish; the signals come once the
// add reads the songs.
TEST_P(AddToDatabaseEndedBySignals, TheAddStopsKeepingNothingIsSaidAndTheProgramEndsWithExitCodeZero) {
  using namespace program_ended_during_a_command;
  const int signalsSent = GetParam();
  ASSERT_NO_FATAL_FAILURE(InstallSettings());
  const QString disc = Home() + QStringLiteral("/disc");
  MakeSongs(disc, kSongsInTheFolder);
  ASSERT_FALSE(HasFailure());
  QString library;
  {
    TRegVantor settings;
    TVantorDataModule module(nullptr, QStringLiteral("/dev/cdrom"), &settings);
    ASSERT_GT(module.AddVolume(module.AddAudioFileLibrary(QStringLiteral("Records")), QStringLiteral("Disc"), 0), 0);
    library = module.Database().path();
  }
  ASSERT_NO_FATAL_FAILURE(StoreDefaultPlaylist());

  const WindowManagerScreen screen(QSize(1280, 1024));
  ASSERT_TRUE(screen.Started()) << screen.Error().toStdString();
  ASSERT_NO_FATAL_FAILURE(Start(screen));
  DesktopUser& u = *user;

  ASSERT_EQ(Why(u.Press({"alt+f", "Down", "Right", "Return"})), "");
  const quint64 assistant = u.FocusedWindow(QStringLiteral("Add To Database Assistant"));
  ASSERT_EQ(Why(assistant != 0), "");
  // Next; then "Select Library/Volume", the fourth control before the list of files (a click
  // in the middle of the window lands in the list).
  ASSERT_EQ(Why(u.Press({"Return"}) && u.ClickMiddle(assistant) &&
                 u.Press({"shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "space"})),
            "");
  const quint64 chooser = u.FocusedWindow(QStringLiteral("Select Library/Volume"));
  ASSERT_EQ(Why(chooser != 0), "");
  // The volume under the library, and OK.
  ASSERT_EQ(Why(u.ClickMiddle(chooser) && u.Press({"Down", "Return"}) && u.Gone(chooser)), "");
  ASSERT_EQ(Why(u.FocusedWindow(QStringLiteral("Add To Database Assistant")) == assistant && u.Press({"alt+d"})),
            "");
  const quint64 browser = u.FocusedWindow(QStringLiteral("Current folder:"));
  ASSERT_EQ(Why(browser != 0 && u.Press({"Return"}) && u.Gone(browser)), "");
  FileOpens opens(disc);
  ASSERT_TRUE(opens.Watching()) << opens.Error().toStdString();
  ASSERT_EQ(Why(u.FocusedWindow(QStringLiteral("Add To Database Assistant")) == assistant && u.Press({"alt+f"})),
            "");
  ASSERT_GE(opens.WaitFor(1, kEventCeilingMs), 1) << "the add never read a song: " << Said().toStdString();

  ASSERT_NO_FATAL_FAILURE(RequestTheEnd(signalsSent));
  ASSERT_NO_FATAL_FAILURE(ExpectItEndsWithExitCodeZero());
  EXPECT_TRUE(Said().contains(QStringLiteral("Adding the files to the volume \"Disc\" was stopped before it was done: "
                                             "none of the %1 files was added to the database.")
                                  .arg(kSongsInTheFolder)))
      << Said().toStdString();
  EXPECT_EQ(LibraryReadByPython(library).toStdString(), "tracks: 0; volumes: Disc");
  ExpectThePlaylistStoredStill();
}

// File > General Settings..., "Override read-only attributes" ticked (Alt+O), OK while another
// program has rewritten 60 % of the settings file in place and pauses (a line end reached, the
// file held open for writing); the signals come once the save waits with its sign, and that
// program goes on after them. What the file holds is read from the folder behind the mount.
TEST_P(PreferencesSaveEndedBySignals, TheSaveWaitsFinishesOnceThatProgramIsDoneAndTheProgramEndsWithExitCodeZero) {
  using namespace program_ended_during_a_command;
  const int signalsSent = GetParam();
  const QString backing = sandbox.path() + QStringLiteral("/backing");
  BindfsMount mount(backing, platform::registryFolder());
  ASSERT_TRUE(mount.mounted()) << mount.error().toStdString();
  const QString written = backing + u'/' + QFileInfo(platform::registryFile(platform::RegRoot::CurrentUser)).fileName();
  ASSERT_NO_FATAL_FAILURE(InstallSettings());
  ASSERT_NO_FATAL_FAILURE(StoreDefaultPlaylist());
  const QString cache = TRegVantor::RootKey() + QStringLiteral("\\Preferences\\Cache");
  const QString overrideReadOnly = QStringLiteral("Override Readonly");
  // Not ticked: as installed, the value is not there yet.
  ASSERT_NE(StoredDWordReadByPython(written, cache, overrideReadOnly).toStdString(), "dword:1");
  // As a user's settings stand when the program starts: not changed a moment before.
  ASSERT_TRUE(QTest::qWaitFor([&] { return platform::FileState::at(written).settled(); }, kEventCeilingMs));

  const WindowManagerScreen screen(QSize(1280, 1024));
  ASSERT_TRUE(screen.Started()) << screen.Error().toStdString();
  ASSERT_NO_FATAL_FAILURE(Start(screen));
  DesktopUser& u = *user;

  ASSERT_EQ(Why(u.Press({"alt+f", "Down", "Down", "Down", "Return"})), "");
  ASSERT_EQ(Why(u.FocusedWindow(QStringLiteral("General Settings")) != 0 && u.Press({"alt+o"})), "");
  // That program rewrites the file as it stands.
  const QString theirs = sandbox.path() + QStringLiteral("/theirs.reg");
  const QString go = sandbox.path() + QStringLiteral("/go");
  writeFile(theirs, readFileBytes(written));
  QProcess rewriter;
  ASSERT_TRUE(StartPausedRewrite(rewriter, platform::registryFile(platform::RegRoot::CurrentUser), theirs,
                                 RewritePause::AfterALineEnd, go));
  const QString sign = QStringLiteral("Waiting for the Settings File");
  ASSERT_EQ(Why(u.Press({"Return"}) && u.ShownWindow(sign) != 0), "");

  ASSERT_NO_FATAL_FAILURE(RequestTheEnd(signalsSent));
  const bool stillWaiting = program->state() == QProcess::Running && u.Shows(sign);
  writeFile(go, "go");
  ASSERT_TRUE(rewriter.waitForFinished(kEventCeilingMs));
  EXPECT_EQ(rewriter.exitCode(), 0);
  EXPECT_TRUE(stillWaiting) << "the save's wait was cut short: " << Said().toStdString();
  ASSERT_NO_FATAL_FAILURE(ExpectItEndsWithExitCodeZero());
  EXPECT_EQ(StoredDWordReadByPython(written, cache, overrideReadOnly).toStdString(), "dword:1")
      << "the changed preference is not stored";
  ExpectThePlaylistStoredStill();
  EXPECT_FALSE(Said().contains(QStringLiteral("could not"))) << Said().toStdString();
  EXPECT_FALSE(Said().contains(QStringLiteral("not saved"))) << Said().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, AddToDatabaseEndedBySignals, ::testing::Values(1, 2),
                         [](const auto& Info) { return Info.param == 1 ? "Once" : "Twice"; });
INSTANTIATE_TEST_SUITE_P(Signals, PreferencesSaveEndedBySignals, ::testing::Values(1, 2),
                         [](const auto& Info) { return Info.param == 1 ? "Once" : "Twice"; });
