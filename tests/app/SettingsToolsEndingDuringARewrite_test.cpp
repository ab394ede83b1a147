// A short-lived program of ours that saves one setting (the settings install step, another
// writer of settings) while another program rewrites the settings file in place and pauses,
// where no lease can see that program: the settings on a FUSE mount (bindfs) that program
// writes through the folder behind it, or a settings file of another user. The save goes
// through in the pause (nothing tells it the file is not whole) and puts its file in the
// file's place; what that program writes after its pause goes into the file replaced. Before
// the tool ends it waits for that file to stand still and takes in what was written there;
// where it cannot be sure, it says so and ends with a code of its own. Python counts what the
// file holds.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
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
    const bool fuse = c.where == Where::FuseMount;
    XdgSandbox sandbox(BindfsMount::markedFolderTemplate());
    const QString settingsFile = platform::registryFile(platform::RegRoot::CurrentUser);
    std::optional<BindfsMount> mount;
    QString written = settingsFile;
    if (fuse) {
      const QString backing = sandbox.path() + QStringLiteral("/backing");
      mount.emplace(backing, platform::registryFolder());
      ASSERT_TRUE(mount->mounted()) << mount->error().toStdString();
      written = backing + QStringLiteral("/HKEY_CURRENT_USER.reg");
    }
    ASSERT_TRUE(QDir().mkpath(platform::registryFolder()));
    writeFile(settingsFile, valuesText());
    if (!fuse) {
      ASSERT_EQ(::chown(QFile::encodeName(settingsFile).constData(), 65534, 65534), 0);
    }
    const QString theirs = sandbox.path() + QStringLiteral("/theirs.reg");
    const QString go = sandbox.path() + QStringLiteral("/go");
    writeFile(theirs, WithNewValues(valuesText(), kPrefix));
    QProcess rewriter;
    ASSERT_TRUE(StartPausedRewrite(rewriter, written, theirs, c.pause, go));
    const quint64 pausedInode = platform::FileState::at(written).inode;

    // The tool, without the capability to lease any file: as any user but root, it can take no
    // lease on a file of another user.
    QString program = c.tool == Tool::SettingsWriter ? SettingsWriterProgram()
                                                     : QStringLiteral(VANTOR_BINARY_DIR "/bin/vt2-install-settings");
    QStringList args;
    if (c.tool == Tool::SettingsWriter) args = {QStringLiteral("Mine"), QStringLiteral("1")};
    args.prepend(program);
    args = QStringList{QStringLiteral("--bounding-set"), QStringLiteral("-lease"), QStringLiteral("--")} + args;
    QProcess tool;
    tool.start(QStringLiteral("setpriv"), args);
    ASSERT_TRUE(tool.waitForStarted(kEventCeilingMs)) << "setpriv (util-linux) is needed";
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
      if (c.tool == Tool::SettingsWriter) {
        EXPECT_EQ(ValuesCountedByPython(written, QStringLiteral("Mine")), 1);
      } else {
        EXPECT_TRUE(readFileBytes(written).contains("[HKEY_CURRENT_USER\\Software\\Quorvel Design\\Vantor2]"));
      }
      EXPECT_TRUE(c.goesOnWhileItEnds) << "it ended sure while that program had yet to write the rest";
    } else {
      EXPECT_EQ(tool.exitCode(), unsureCode) << said.toStdString();
      EXPECT_TRUE(said.contains(QStringLiteral("may lack values"))) << said.toStdString();
      EXPECT_TRUE(said.contains(settingsFile)) << said.toStdString();
    }
  }
}
