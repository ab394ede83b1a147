// The programs as a user meets them in a terminal: their usage, what the install step says,
// and a start without any display. Each runs the real program in a sandbox of its own.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <sys/stat.h>

#include "app/DisplayCheck.h"
#include "platform/registry.h"
#include "support/event_wait.h"
#include "support/file_bytes.h"
#include "support/peer_process.h"
#include "support/project_version.h"
#include "support/settings_file.h"
#include "support/settings_rewriter.h"
#include "support/xdg_sandbox.h"
#include "program_path.h"

namespace {

const QString kInstaller = QStringLiteral(VANTOR_BINARY_DIR "/bin/vt2-install-settings");

// The environment of a user without any display, in the sandbox's folders.
QProcessEnvironment withoutDisplay() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(QString::fromLatin1(name));
  env.insert(QStringLiteral("VANTOR2_UNATTENDED"), QStringLiteral("1"));
  return env;
}

// The environment of an unattended start on the offscreen platform, with a private runtime
// folder: a running instance elsewhere is not asked to take over.
QProcessEnvironment unattendedStart(const XdgSandbox& sandbox) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("VANTOR2_UNATTENDED"), QStringLiteral("1"));
  const QString runtime = sandbox.path() + "/runtime";
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  return env;
}

TEST(ConsoleUse, HelpPrintsTheUsageAndEndsWithoutTouchingAnything) {
  XdgSandbox sandbox;
  const struct {
    QString program;
    QStringList args;
    const char* usage;
  } cases[] = {
      {kProgram, {"--help"}, "Usage: Vantor2 [-LOG_STARTUP]"},
      {kProgram, {"-h"}, "Usage: Vantor2 [-LOG_STARTUP]"},
      {kProgram, {"/?"}, "Usage: Vantor2 [-LOG_STARTUP]"},
      {kInstaller, {"--help"}, "Usage: vt2-install-settings [tree file]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.program + ' ' + c.args.join(' ')).toStdString());
    // No display either: the usage needs none.
    const PeerResult r = runProgram(c.program, c.args, withoutDisplay());
    ASSERT_TRUE(r.ran);
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith(QString::fromLatin1(c.usage))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(declaredProjectVersion())) << "the usage names the version";
    EXPECT_FALSE(r.out.contains('\r'));
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
  }
  EXPECT_FALSE(QFile::exists(platform::registryFile(platform::RegRoot::CurrentUser)))
      << "asking for the usage installs nothing";
}

TEST(ConsoleUse, WithoutADisplayTheProgramSaysItNeedsOneAndEndsWithCode1) {
  XdgSandbox sandbox;
  const PeerResult r = runProgram(kProgram, {}, withoutDisplay());
  ASSERT_TRUE(r.ran);
  EXPECT_FALSE(r.crashed) << "ended by the toolkit's abort: " << r.err.toStdString();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.startsWith(NoDisplayMessage())) << r.err.toStdString();
  EXPECT_FALSE(r.err.contains("qt.qpa")) << "the toolkit was never asked: " << r.err.toStdString();
}

TEST(ConsoleUse, ADisplayThatCannotBeOpenedIsReportedTheSameWay) {
  XdgSandbox sandbox;
  QProcessEnvironment env = withoutDisplay();
  env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":987"));  // no server answers there
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  const PeerResult r = runProgram(kProgram, {}, env);
  ASSERT_TRUE(r.ran);
  EXPECT_FALSE(r.crashed) << r.err.toStdString();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains(NoDisplayMessage())) << r.err.toStdString();
}

TEST(ConsoleUse, DisplayAvailabilityByPlatformAndVariables) {
  const struct {
    const char* platform;
    const char* display;
    const char* wayland;
    bool available;
  } cases[] = {
      {"", "", "", false},          {"", ":0", "", true},         {"", "", "wayland-0", true},
      {"xcb", "", "wayland-0", false}, {"xcb", ":1", "", true},   {"offscreen", "", "", true},
      {"wayland", "", "", true},    {"xcb;offscreen", "", "", true}, {"xcb:nograb", "", "", false},
      {"vnc:size=800x600", "", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.platform) + " DISPLAY=" + c.display + " WAYLAND_DISPLAY=" + c.wayland);
    EXPECT_EQ(DisplayAvailable(c.platform, c.display, c.wayland), c.available);
  }
}

// Failed starts tell the user in the terminal; their designed line breaks reach it as line
// feeds, so no line is written over another.
TEST(ConsoleUse, MessagesOnTheConsoleUseLineFeeds) {
  XdgSandbox sandbox;
  const QProcessEnvironment env = unattendedStart(sandbox);
  // No settings installed: the settings check stops the start with its message.
  const PeerResult r = runProgram(kProgram, {}, env);
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("Error opening main registry key.\n\nVantor2's settings are missing, so it cannot start.\n\n"
                            "Run vt2-install-settings"))
      << r.err.toStdString();
  EXPECT_FALSE(r.err.contains('\r'));

  const PeerResult install = runProgram(kInstaller, {sandbox.path() + "/missing.reg"});
  ASSERT_TRUE(install.ran);
  EXPECT_EQ(install.exitCode, 1);
  EXPECT_TRUE(install.err.startsWith("vt2-install-settings: Cannot read " + sandbox.path() + "/missing.reg"))
      << install.err.toStdString();
  EXPECT_FALSE(install.err.contains('\r'));
}

// A settings file larger than a settings file may be stops both programs with a message
// naming the line to correct; neither changes the file.
TEST(ConsoleUse, ASettingsFileTooLargeToReadStopsBothProgramsNamingItsLine) {
  XdgSandbox sandbox;
  const QString settingsFile = platform::registryFile(platform::RegRoot::CurrentUser);
  ASSERT_EQ(runProgram(kInstaller, {}).exitCode, 0);
  QByteArray content = readFileBytes(settingsFile);
  ASSERT_TRUE(content.endsWith("\n\n"));
  const int bigLine = int(content.count('\n'));  // the line after the last key's values
  content.chop(1);
  content += "\"Notes\"=\"" + QByteArray(65 * 1024 * 1024, 'n') + "\"\n\n";
  writeFile(settingsFile, content);
  const QString named = QStringLiteral("Line %1 holds the value \"Notes\" under [").arg(bigLine);

  const QProcessEnvironment env = unattendedStart(sandbox);
  for (const QString& program : {kProgram, kInstaller}) {
    SCOPED_TRACE(program.toStdString());
    const PeerResult r = runProgram(program, {}, env);
    ASSERT_TRUE(r.ran);
    EXPECT_FALSE(r.crashed) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(settingsFile + " is too large to be read")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(named)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("correct or remove that line")) << r.err.toStdString();
  }
  EXPECT_TRUE(readFileBytes(settingsFile) == content) << "the file was changed";
}

// A settings tree that would make the user's file larger than a settings file may be is
// not installed: the file keeps its content byte for byte and the message names its largest
// value.
TEST(ConsoleUse, InstallingATreeThatWouldMakeTheSettingsFileTooLargeLeavesTheFile) {
  XdgSandbox sandbox;
  const QString settingsFile = platform::registryFile(platform::RegRoot::CurrentUser);
  // Just under the limit, with one value the tree does not have.
  QByteArray content = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Other Program]\n\"Cache\"=\"";
  content += QByteArray(64 * 1024 * 1024 - content.size() - 4096, 'c') + "\"\n\n";
  writeFile(settingsFile, content);
  const PeerResult r = runProgram(kInstaller, {});
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("would grow past the 64 MB a settings file may hold")) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("the value \"Cache\" under HKEY_CURRENT_USER\\Software\\Other Program")) << r.err.toStdString();
  EXPECT_TRUE(readFileBytes(settingsFile) == content) << "the file was changed";
}

// Runs `program` with its address space bounded (2 GB), so a program that read a device
// without end fails with an error here rather than filling the machine's memory.
PeerResult runBoundedProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
  return runProgram(QStringLiteral("/usr/bin/prlimit"), QStringList{QStringLiteral("--as=2147483648"), program} + args, env);
}

struct SpecialFile {
  const char* what;
  bool (*make)(const QString& file);
  mode_t type;  // what the file is in its folder
};
const SpecialFile kSpecialFiles[] = {
    {"a pipe", [](const QString& file) { return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0; }, S_IFIFO},
    {"a link to /dev/zero", [](const QString& file) { return QFile::link(QStringLiteral("/dev/zero"), file); }, S_IFLNK},
};

// A settings file that is a pipe (which would keep a reader waiting for a writer) or a link
// to a device (which would be read without end) stops both programs at once with a message
// naming it, and stays what it was. A tree file of that kind given to the installer is
// refused the same way; a settings file that is a link to a regular file (kept with other
// dotfiles) is installed into through its link.
TEST(ConsoleUse, ASettingsFileThatIsAPipeOrADeviceStopsBothProgramsAtOnce) {
  for (const SpecialFile& kind : kSpecialFiles) {
    SCOPED_TRACE(kind.what);
    XdgSandbox sandbox;
    const QString settingsFile = platform::registryFile(platform::RegRoot::CurrentUser);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsFile).path()));
    ASSERT_TRUE(kind.make(settingsFile));
    const QProcessEnvironment env = unattendedStart(sandbox);
    for (const QString& program : {kProgram, kInstaller}) {
      SCOPED_TRACE(program.toStdString());
      const PeerResult r = runBoundedProgram(program, {}, env);
      ASSERT_TRUE(r.ran) << "still reading";
      EXPECT_FALSE(r.crashed) << r.err.toStdString();
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_TRUE(r.err.contains("Cannot read " + settingsFile + ": It is not a regular file")) << r.err.toStdString();
    }
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(settingsFile).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, kind.type) << "the file was replaced";

    const QString tree = sandbox.path() + QStringLiteral("/tree.reg");
    ASSERT_TRUE(kind.make(tree));
    const PeerResult r = runBoundedProgram(kInstaller, {tree}, env);
    ASSERT_TRUE(r.ran) << "still reading";
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith("vt2-install-settings: Cannot read " + tree + ": It is not a regular file"))
        << r.err.toStdString();
  }

  XdgSandbox sandbox;
  const QString settingsFile = platform::registryFile(platform::RegRoot::CurrentUser);
  const QString kept = sandbox.path() + QStringLiteral("/dotfiles/HKEY_CURRENT_USER.reg");
  writeFile(kept, "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Mine]\n\"A\"=dword:00000001\n\n");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsFile).path()));
  ASSERT_TRUE(QFile::link(kept, settingsFile));
  const PeerResult r = runProgram(kInstaller, {});
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(QFileInfo(settingsFile).symLinkTarget(), kept);
  const QByteArray installed = readFileBytes(kept);
  EXPECT_TRUE(installed.contains("[HKEY_CURRENT_USER\\Software\\Mine]\n\"A\"=dword:00000001\n"));
  EXPECT_TRUE(installed.contains("[HKEY_CURRENT_USER\\Software\\Quorvel Design\\Vantor2\\Preferences\\Paths]"));
}

TEST(ConsoleUse, InstallStepSaysWhatItInstalledAndWhere) {
  XdgSandbox sandbox;
  const QString settingsFile = platform::registryFile(platform::RegRoot::CurrentUser);
  const QRegularExpression counts(QStringLiteral("into (.+): (\\d+) values? added, (\\d+) kept as they were\n"));

  const PeerResult first = runProgram(kInstaller, {});
  ASSERT_TRUE(first.ran);
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  EXPECT_TRUE(first.out.startsWith("vt2-install-settings: installed the settings tree " VANTOR_BINARY_DIR
                                   "/bin/vantor2-settings.reg\n"))
      << first.out.toStdString();
  const QRegularExpressionMatch m1 = counts.match(first.out);
  ASSERT_TRUE(m1.hasMatch()) << first.out.toStdString();
  EXPECT_EQ(m1.captured(1), settingsFile);
  const int shipped = m1.captured(2).toInt();
  EXPECT_GT(shipped, 100) << "the whole tree is new to a new user";
  EXPECT_EQ(m1.captured(3).toInt(), 0);
  EXPECT_TRUE(first.out.contains("data folder: " + sandbox.path() + "/data/Vantor2")) << first.out.toStdString();

  // A value the user changed stays; the second run adds nothing and keeps everything.
  const PeerResult second = runProgram(kInstaller, {});
  ASSERT_EQ(second.exitCode, 0);
  const QRegularExpressionMatch m2 = counts.match(second.out);
  ASSERT_TRUE(m2.hasMatch()) << second.out.toStdString();
  EXPECT_EQ(m2.captured(2).toInt(), 0);
  EXPECT_EQ(m2.captured(3).toInt(), shipped);
}

// Another program (an editor) saves the settings file in place as the install step starts:
// it has emptied the file and pauses, holding it open, before it writes it again. The step
// waits for it, saying so, and installs into what that program wrote, not into the empty
// file: every value of the user's stays, and nothing of the tree is added again. (The other
// program goes on once the step says it waits, or once the step has ended without waiting.)
TEST(ConsoleUse, InstallingWhileAnotherProgramRewritesTheSettingsFileInPlaceKeepsEveryValue) {
  XdgSandbox sandbox;
  const QString settingsFile = platform::registryFile(platform::RegRoot::CurrentUser);
  const PeerResult first = runProgram(kInstaller, {});
  ASSERT_TRUE(first.ran);
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  const QString mine = QStringLiteral("Software\\Mine");
  std::vector<std::pair<QString, platform::RegValue>> values;
  for (int i = 0; i < 4000; ++i) values.emplace_back(QStringLiteral("Base%1").arg(i), platform::RegValue::dword(quint32(i)));
  const QString paths = QStringLiteral("Software\\Quorvel Design\\Vantor2\\Preferences\\Paths");
  const platform::RegValue chosen = platform::RegValue::string(sandbox.path() + QStringLiteral("/my data/"));
  {
    platform::Registry reg;
    ASSERT_TRUE(reg.createKey(mine));
    ASSERT_TRUE(reg.replaceAllValues(mine, values));
    ASSERT_TRUE(reg.setValue(paths, QStringLiteral("Data"), chosen));
  }
  const QString theirs = sandbox.path() + QStringLiteral("/theirs.reg");
  writeFile(theirs, WithNewValues(SettingsFileBytes(), QStringLiteral("Base")));
  const QString go = sandbox.path() + QStringLiteral("/go");

  QProcess editor;
  ASSERT_TRUE(StartPausedRewrite(editor, settingsFile, theirs, RewritePause::AfterEmptying, go));
  QProcess install;
  install.setReadChannel(QProcess::StandardError);
  install.start(kInstaller, {});
  ASSERT_TRUE(install.waitForStarted(kEventCeilingMs));
  const QDeadlineTimer ceiling(kEventCeilingMs);
  QByteArray said;
  while (!said.contains('\n') && install.state() == QProcess::Running && !ceiling.hasExpired()) {
    install.waitForReadyRead(int(ceiling.remainingTime()));
    said += install.readAllStandardError();
  }
  writeFile(go, "go");
  ASSERT_TRUE(editor.state() == QProcess::NotRunning || editor.waitForFinished(kEventCeilingMs));
  EXPECT_EQ(editor.exitCode(), 0);
  ASSERT_TRUE(install.state() == QProcess::NotRunning || install.waitForFinished(kEventCeilingMs));
  said += install.readAllStandardError();
  EXPECT_TRUE(said.contains("waiting for another program to finish writing " + settingsFile.toUtf8())) << said.toStdString();
  EXPECT_EQ(install.exitCode(), 0) << said.toStdString();
  const QString out = QString::fromUtf8(install.readAllStandardOutput());
  EXPECT_TRUE(out.contains(QStringLiteral(": 0 values added,"))) << out.toStdString();
  EXPECT_EQ(NewValuesCountedByPython(settingsFile, QStringLiteral("Base")), 4000);
  EXPECT_TRUE(platform::Registry().value(paths, QStringLiteral("Data")) == chosen);
}

}  // namespace
