// A short-lived program of ours that saves one setting (the settings install step, another
// writer of settings) while another program rewrites the settings file in place and pauses,
// where no lease can see that program: the settings on a FUSE mount (bindfs) that program
// writes through the folder behind it, or a settings file of another user. The save goes
// through in the pause (nothing tells it the file is not whole) and puts its file in the
// file's place; what that program writes after its pause goes into the file replaced. Before
// the tool ends it waits for that file to stand still and takes in what was written there;
// where it cannot be sure, it says so and ends with a code of its own. Python counts what the
// file holds.
//
// And such a tool started late in that program's pause, where the file it finds (written by the
// program before) has stood still for seconds and lacks what the program wrote there: it waits
// for the rest, saying so, and goes through once that program has written it; or it refuses,
// naming that program's rewrite, and leaves the file to it.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <optional>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/file_state.h"
#include "platform/registry.h"
#include "platform/xdg_folders.h"
#include "support/event_wait.h"
#include "support/file_bytes.h"
#include "support/fuse_mount.h"
#include "support/settings_rewriter.h"
#include "support/xdg_sandbox.h"

namespace {

constexpr int kValues = 4000;
const QString kPrefix = QStringLiteral("Base");

QByteArray valuesText() {
  QByteArray text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Other Program]\n";
  for (int i = 0; i < kValues; ++i)
    text += "\"" + kPrefix.toUtf8() + QByteArray::number(i) + "\"=dword:" + QByteArray::number(i, 16).rightJustified(8, '0') + "\n";
  return text;
}

enum class Tool { SettingsWriter, InstallStep };
enum class Where { FuseMount, AnotherUsersFile };

struct Case {
  Tool tool;
  Where where;
  RewritePause pause;
  // That program goes on as soon as the tool has put its file in place, while the tool still
  // runs; else only once the tool has ended.
  bool goesOnWhileItEnds;
};

std::string caseName(const Case& c) {
  return std::string(c.tool == Tool::SettingsWriter ? "settings_writer" : "vt2-install-settings") +
         (c.where == Where::FuseMount ? ", FUSE mount, " : ", another user's file, ") + RewritePauseName(c.pause) +
         (c.goesOnWhileItEnds ? ", goes on while the tool ends" : ", goes on after the tool ended");
}

// The settings file in a sandbox: on a bindfs mount, or a file of another user (nobody's).
struct Scene {
  explicit Scene(Where where)
      : fuse(where == Where::FuseMount),
        sandbox(BindfsMount::markedFolderTemplate()),
        settingsFile(platform::registryFile(platform::RegRoot::CurrentUser)),
        written(settingsFile),
        theirs(sandbox.path() + QStringLiteral("/theirs.reg")),
        go(sandbox.path() + QStringLiteral("/go")) {
    if (fuse) {
      const QString backing = sandbox.path() + QStringLiteral("/backing");
      mount.emplace(backing, platform::registryFolder());
      written = backing + QStringLiteral("/HKEY_CURRENT_USER.reg");
    }
  }
  // Mounted and the folder made; false with a failure said.
  bool ready() {
    if (mount && !mount->mounted()) {
      ADD_FAILURE() << mount->error().toStdString();
      return false;
    }
    return QDir().mkpath(platform::registryFolder());
  }
  // Gives the file to another user, unless it lies on the mount.
  bool giveAway() {
    return fuse || ::chown(QFile::encodeName(settingsFile).constData(), 65534, 65534) == 0;
  }
  // Starts the tool without the capability to lease any file: as any user but root, it can take
  // no lease on a file of another user.
  bool startTool(Tool t, const QStringList& more = {}) {
    QStringList args{t == Tool::SettingsWriter ? SettingsWriterProgram()
                                               : QStringLiteral(VANTOR_BINARY_DIR "/bin/vt2-install-settings")};
    if (t == Tool::SettingsWriter) args << QStringLiteral("Mine") << QStringLiteral("1");
    args << more;
    tool.start(QStringLiteral("setpriv"),
               QStringList{QStringLiteral("--bounding-set"), QStringLiteral("-lease"), QStringLiteral("--")} + args);
    return tool.waitForStarted(kEventCeilingMs);
  }
  // Whether the tool's own setting is in the file.
  bool holdsTheToolsSetting(Tool t) const {
    return t == Tool::SettingsWriter
               ? ValuesCountedByPython(written, QStringLiteral("Mine")) == 1
               : readFileBytes(written).contains("[HKEY_CURRENT_USER\\Software\\Quorvel Design\\Vantor2]");
  }

  const bool fuse;
  XdgSandbox sandbox;
  std::optional<BindfsMount> mount;
  const QString settingsFile;
  QString written;  // where that program writes: the file, or the same file behind the mount
  const QString theirs, go;
  QProcess rewriter, tool;
};

}  // namespace

TEST(SettingsToolsEndingDuringARewrite, KeepEveryValueThatProgramWritesOrSayTheyCannotBeSure) {
  if (::geteuid() != 0) FAIL() << "a settings file of another user is made by root (the tests run as root)";
  const Case cases[] = {
      {Tool::SettingsWriter, Where::FuseMount, RewritePause::AfterALineEnd, true},
      {Tool::SettingsWriter, Where::FuseMount, RewritePause::AfterEmptying, false},
      {Tool::SettingsWriter, Where::AnotherUsersFile, RewritePause::AfterEmptying, true},
      {Tool::SettingsWriter, Where::AnotherUsersFile, RewritePause::AfterALineEnd, false},
      {Tool::InstallStep, Where::FuseMount, RewritePause::AfterALineEnd, true},
      {Tool::InstallStep, Where::FuseMount, RewritePause::AfterEmptying, false},
      {Tool::InstallStep, Where::AnotherUsersFile, RewritePause::AfterALineEnd, true},
      {Tool::InstallStep, Where::AnotherUsersFile, RewritePause::AfterEmptying, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(caseName(c));
    Scene scene(c.where);
    ASSERT_TRUE(scene.ready());
    const QString& settingsFile = scene.settingsFile;
    const QString& written = scene.written;
    const QString& go = scene.go;
    // Written by another program: nothing of the program's tells what it held.
    writeFile(settingsFile, valuesText());
    ASSERT_TRUE(scene.giveAway());
    writeFile(scene.theirs, WithNewValues(valuesText(), kPrefix));
    QProcess& rewriter = scene.rewriter;
    ASSERT_TRUE(StartPausedRewrite(rewriter, written, scene.theirs, c.pause, go));
    const quint64 pausedInode = platform::FileState::at(written).inode;

    QProcess& tool = scene.tool;
    ASSERT_TRUE(scene.startTool(c.tool)) << "setpriv (util-linux) is needed";
    if (c.goesOnWhileItEnds) {
      // Once the tool has put its file in the place of the one being rewritten.
      const QDeadlineTimer ceiling(kEventCeilingMs);
      while (tool.state() == QProcess::Running && platform::FileState::at(written).inode == pausedInode &&
             !ceiling.hasExpired())
        tool.waitForFinished(10);
      writeFile(go, "go");
    }
    ASSERT_TRUE(tool.state() == QProcess::NotRunning || tool.waitForFinished(kEventCeilingMs));
    writeFile(go, "go");
    ASSERT_TRUE(rewriter.state() == QProcess::NotRunning || rewriter.waitForFinished(kEventCeilingMs));
    EXPECT_EQ(rewriter.exitCode(), 0);
    const QString said = QString::fromUtf8(tool.readAllStandardError());
    ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit) << said.toStdString();
    const int unsureCode = c.tool == Tool::SettingsWriter ? 3 : 2;
    // Read where that program wrote: a FUSE mount may show a file's size as it was a moment before.
    const int kept = NewValuesCountedByPython(written, kPrefix);
    if (tool.exitCode() == 0) {
      // It ended sure: every value that program wrote is there, beside the tool's own.
      EXPECT_EQ(kept, kValues) << "values lost, and the tool ended saying nothing";
      EXPECT_TRUE(scene.holdsTheToolsSetting(c.tool));
      EXPECT_TRUE(c.goesOnWhileItEnds) << "it ended sure while that program had yet to write the rest";
    } else {
      EXPECT_EQ(tool.exitCode(), unsureCode) << said.toStdString();
      EXPECT_TRUE(said.contains(QStringLiteral("may lack values"))) << said.toStdString();
      EXPECT_TRUE(said.contains(settingsFile)) << said.toStdString();
    }
  }
}

// The program's values (kValues of another program's key, written through the registry layer) in
// the settings file.
void writeProgramsValues() {
  std::vector<std::pair<QString, platform::RegValue>> values;
  for (int i = 0; i < kValues; ++i) values.emplace_back(kPrefix + QString::number(i), platform::RegValue::dword(quint32(i)));
  platform::Registry reg;
  const QString key = QStringLiteral("Software\\Other Program");
  ASSERT_TRUE(reg.createKey(key) && reg.replaceAllValues(key, values)) << reg.errorString().toStdString();
}

// The file as the program wrote it (kValues values of another program's key, written through
// the registry layer), then that program's rewrite in place, paused after a line end at 60 %,
// and the tool started once the file has stood still for seconds. That program goes on while
// the tool waits (a pause shorter than the wait, ten seconds from the tool's start), or only
// once the tool has ended (a longer one).
TEST(SettingsToolsStartingLateInARewrite, WaitForTheRestOrRefuseNamingThatProgram) {
  if (::geteuid() != 0) FAIL() << "a settings file of another user is made by root (the tests run as root)";
  const struct {
    Tool tool;
    Where where;
    bool goesOnWhileItWaits;
  } cases[] = {
      {Tool::SettingsWriter, Where::AnotherUsersFile, true}, {Tool::SettingsWriter, Where::AnotherUsersFile, false},
      {Tool::InstallStep, Where::AnotherUsersFile, true},    {Tool::InstallStep, Where::AnotherUsersFile, false},
      {Tool::SettingsWriter, Where::FuseMount, true},        {Tool::InstallStep, Where::FuseMount, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tool == Tool::SettingsWriter ? "settings_writer" : "vt2-install-settings") +
                 (c.where == Where::FuseMount ? ", FUSE mount" : ", another user's file") +
                 (c.goesOnWhileItWaits ? ", goes on while the tool waits" : ", goes on after the tool ended"));
    Scene scene(c.where);
    ASSERT_TRUE(scene.ready());
    ASSERT_NO_FATAL_FAILURE(writeProgramsValues());
    ASSERT_TRUE(scene.giveAway());
    writeFile(scene.theirs, WithNewValues(readFileBytes(scene.written), kPrefix));
    ASSERT_TRUE(StartPausedRewrite(scene.rewriter, scene.written, scene.theirs, RewritePause::AfterALineEnd, scene.go));
    const platform::FileState paused = platform::FileState::at(scene.written);
    // Seconds into the pause: standing still so long, the file looks like any whole file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return platform::FileState::at(scene.written).settled(); }, kEventCeilingMs));

    ASSERT_TRUE(scene.startTool(c.tool)) << "setpriv (util-linux) is needed";
    QString said;
    if (c.goesOnWhileItWaits) {
      // Once it says it waits (settings_writer on standard output, the install step on standard error).
      const QDeadlineTimer ceiling(kEventCeilingMs);
      while (scene.tool.state() == QProcess::Running && !ceiling.hasExpired() &&
             !said.contains(QStringLiteral("waiting"))) {
        scene.tool.waitForReadyRead(10);
        said += QString::fromUtf8(scene.tool.readAllStandardOutput() + scene.tool.readAllStandardError());
      }
      EXPECT_TRUE(said.contains(QStringLiteral("waiting"))) << "it did not say it waits: " << said.toStdString();
      writeFile(scene.go, "go");
    }
    ASSERT_TRUE(scene.tool.state() == QProcess::NotRunning || scene.tool.waitForFinished(2 * kEventCeilingMs));
    said += QString::fromUtf8(scene.tool.readAllStandardOutput() + scene.tool.readAllStandardError());
    const platform::FileState afterTool = platform::FileState::at(scene.written);
    writeFile(scene.go, "go");
    ASSERT_TRUE(scene.rewriter.state() == QProcess::NotRunning || scene.rewriter.waitForFinished(kEventCeilingMs));
    EXPECT_EQ(scene.rewriter.exitCode(), 0);
    ASSERT_EQ(scene.tool.exitStatus(), QProcess::NormalExit) << said.toStdString();
    // Nothing that program wrote is lost, whatever the tool did.
    EXPECT_EQ(NewValuesCountedByPython(scene.written, kPrefix), kValues) << said.toStdString();
    if (c.goesOnWhileItWaits) {
      EXPECT_EQ(scene.tool.exitCode(), 0) << said.toStdString();
      EXPECT_FALSE(said.contains(QStringLiteral("may lack values"))) << said.toStdString();
      EXPECT_TRUE(scene.holdsTheToolsSetting(c.tool));
    } else {
      EXPECT_EQ(scene.tool.exitCode(), 1) << said.toStdString();
      EXPECT_TRUE(said.contains(QStringLiteral("is being rewritten by another program"))) << said.toStdString();
      EXPECT_TRUE(said.contains(scene.settingsFile)) << said.toStdString();
      EXPECT_EQ(afterTool.inode, paused.inode) << "the file was replaced while that program still wrote it";
      EXPECT_FALSE(scene.holdsTheToolsSetting(c.tool));
    }
  }
}

// Another program rewrote the file in place, whole, a moment before the tool read it: the tool
// cannot tell that rewrite from one paused part way. Its save comes once the file has stood still
// for seconds -- as a first read takes such a file as whole -- and its end, finding nothing
// written into the file it replaced, ends sure, with every value that program wrote.
TEST(SettingsToolsEndingDuringARewrite, AToolThatSavesOnceARewriteStoodStillEndsSure) {
  if (::geteuid() != 0) FAIL() << "a settings file of another user is made by root (the tests run as root)";
  for (const Where where : {Where::AnotherUsersFile, Where::FuseMount}) {
    SCOPED_TRACE(where == Where::FuseMount ? "FUSE mount" : "another user's file");
    Scene scene(where);
    ASSERT_TRUE(scene.ready());
    ASSERT_NO_FATAL_FAILURE(writeProgramsValues());
    ASSERT_TRUE(scene.giveAway());
    writeFile(scene.theirs, WithNewValues(readFileBytes(scene.written), kPrefix));
    ASSERT_TRUE(CopyOver(scene.theirs, scene.written));
    ASSERT_TRUE(scene.startTool(Tool::SettingsWriter, {QStringLiteral("--after"), scene.go}));
    // Once it has read the settings (it may say first that it waited for them to stand still).
    QByteArray said;
    const QDeadlineTimer ceiling(kEventCeilingMs);
    while (!said.contains("read\n") && scene.tool.state() == QProcess::Running && !ceiling.hasExpired()) {
      scene.tool.waitForReadyRead(10);
      said += scene.tool.readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains("read\n")) << said.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return platform::FileState::at(scene.written).settled(); }, kEventCeilingMs));
    writeFile(scene.go, "go");
    ASSERT_TRUE(scene.tool.waitForFinished(2 * kEventCeilingMs));
    said += scene.tool.readAllStandardOutput() + scene.tool.readAllStandardError();
    EXPECT_EQ(scene.tool.exitCode(), 0) << said.toStdString();
    EXPECT_FALSE(said.contains("may lack values")) << said.toStdString();
    EXPECT_EQ(NewValuesCountedByPython(scene.written, kPrefix), kValues);
    EXPECT_TRUE(scene.holdsTheToolsSetting(Tool::SettingsWriter));
  }
}
