// The real Vantor2 ended (SIGTERM, as a session's end sends; it takes it as a quit) while
// another program rewrites the settings file in place and pauses, where no lease can see that
// program: the settings folder on a FUSE mount (bindfs), that program writing through the
// folder behind it. The end's save of the window's state goes through in the pause and puts
// its file in the file's place; what that program writes after its pause goes into the file
// replaced. Before the program ends it waits for that file to stand still and takes in what
// was written there; where it cannot be sure it says so (unattended, on standard error).
// Python counts what the file holds.
#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "core/RegVantor.h"
#include "core/SettingsInstaller.h"
#include "platform/file_state.h"
#include "platform/registry.h"
#include "platform/xdg_folders.h"
#include "sandboxed_program.h"
#include "support/event_wait.h"
#include "support/file_bytes.h"
#include "support/fuse_mount.h"
#include "support/peer_process.h"
#include "support/settings_rewriter.h"
#include "support/xdg_sandbox.h"

namespace program_end_during_rewrite {

constexpr int kValues = 4000;
const QString kPrefix = QStringLiteral("Base");
const QString kSettingsTree = QStringLiteral(VANTOR_BINARY_DIR "/bin/vantor2-settings.reg");

// Another program's key, in the line ends of the file it goes into.
QByteArray otherProgramsKey(const QByteArray& lineEnd) {
  QByteArray text = lineEnd + "[HKEY_CURRENT_USER\\Software\\Other Program]" + lineEnd;
  for (int i = 0; i < kValues; ++i)
    text += "\"" + kPrefix.toUtf8() + QByteArray::number(i) + "\"=dword:" +
            QByteArray::number(i, 16).rightJustified(8, '0') + lineEnd;
  return text;
}

// A normal window at 0,0 of 100 x 100.
const QString kSmallWindow = QStringLiteral("0|0|0|100|100");

// The main window's state as the settings file holds it, read by python; empty when it
// holds none or python could not read it.
QString WindowOptionsReadByPython(const QString& file) {
  const PeerResult r = runPython(R"py(
import re, sys
found = re.findall(rb'^"Window Options"="([^"]*)"', open(sys.argv[1], 'rb').read(), re.M)
print(found[0].decode() if len(found) == 1 else '')
)py",
                                 {file});
  return r.ran && r.exitCode == 0 ? r.out.trimmed() : QString();
}

// Waits, bounded, until `done` holds while `program` runs; false when it never did.
template <typename Done>
bool whileRunningUntil(QProcess& program, Done done) {
  const QDeadlineTimer ceiling(kEventCeilingMs);
  while (!done()) {
    if (program.state() != QProcess::Running || ceiling.hasExpired()) return false;
    program.waitForFinished(10);
  }
  return true;
}

}  // namespace program_end_during_rewrite

TEST(ProgramEndingDuringASettingsRewrite, KeepsEveryValueThatProgramWritesAndItsOwnOrSaysItCannotBeSure) {
  using namespace program_end_during_rewrite;
  // That program goes on as soon as the end's save has put its file in place, while the
  // program still runs; else only once the program has ended (it cannot have taken that in).
  for (const bool goesOnWhileItEnds : {true, false}) {
    SCOPED_TRACE(goesOnWhileItEnds ? "goes on while the program ends" : "goes on after the program ended");
    XdgSandbox sandbox(BindfsMount::markedFolderTemplate());
    const QString settingsFile = platform::registryFile(platform::RegRoot::CurrentUser);
    const QString backing = sandbox.path() + QStringLiteral("/backing");
    BindfsMount mount(backing, platform::registryFolder());
    ASSERT_TRUE(mount.mounted()) << mount.error().toStdString();
    const QString written = backing + QStringLiteral("/HKEY_CURRENT_USER.reg");
    QString error;
    ASSERT_TRUE(InstallSettingsTree(kSettingsTree, &error)) << error.toStdString();
    ASSERT_TRUE(platform::Registry().setValue(TRegVantor::RootKey() + QStringLiteral("\\Preferences"),
                                              QStringLiteral("Window Options"), platform::RegValue::string(kSmallWindow)));
    // As a user's settings stand when the program starts: not changed a moment before (the
    // start would doubt it was whole, and its end could not be sure of it).
    ASSERT_TRUE(QTest::qWaitFor([&] { return platform::FileState::at(written).settled(); }, kEventCeilingMs));

    const SandboxedProgram vantor(sandbox.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();  // has the sandbox's XDG folders
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const std::unique_ptr<QProcess> started = vantor.Start(env);
    QProcess& program = *started;
    ASSERT_EQ(program.state(), QProcess::Running) << program.errorString().toStdString();
    // Shown and through its first activation (its start's write of the settings done).
    ASSERT_TRUE(whileRunningUntil(program, [&] { return vantor.FirstActivationDone(); }))
        << program.readAllStandardError().toStdString();

    // That program rewrites the file as it now stands with a key of its own added at the end.
    const QByteArray before = readFileBytes(written);
    // The window stored at its start is not the one it has (a size below its least): its end
    // saves the window it has.
    const QString windowOptionsBefore = WindowOptionsReadByPython(written);
    ASSERT_EQ(windowOptionsBefore, kSmallWindow);
    const QString theirs = sandbox.path() + QStringLiteral("/theirs.reg");
    const QString go = sandbox.path() + QStringLiteral("/go");
    const QByteArray text = before + otherProgramsKey(before.contains("\r\n") ? "\r\n" : "\n");
    // Its pause comes in its own key: nothing this program holds is missing from the file then.
    ASSERT_LT(before.size(), text.size() / 2);
    writeFile(theirs, text);
    QProcess rewriter;
    ASSERT_TRUE(StartPausedRewrite(rewriter, written, theirs, RewritePause::AfterALineEnd, go));
    const quint64 pausedInode = platform::FileState::at(written).inode;

    program.terminate();
    if (goesOnWhileItEnds) {
      // Once the end's save has put its file in the place of the one being rewritten.
      whileRunningUntil(program, [&] { return platform::FileState::at(written).inode != pausedInode; });
      writeFile(go, "go");
    }
    ASSERT_TRUE(program.state() == QProcess::NotRunning || program.waitForFinished(kEventCeilingMs));
    writeFile(go, "go");
    ASSERT_TRUE(rewriter.state() == QProcess::NotRunning || rewriter.waitForFinished(kEventCeilingMs));
    EXPECT_EQ(rewriter.exitCode(), 0);
    ASSERT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    if (!said.contains(QStringLiteral("may lack values"))) {
      // It ended saying nothing: every value that program wrote is there, beside what the
      // end saved.
      EXPECT_EQ(ValuesCountedByPython(written, kPrefix), kValues) << "values lost, and the program said nothing";
      const QString saved = WindowOptionsReadByPython(written);
      EXPECT_FALSE(saved.isEmpty());
      EXPECT_NE(saved, windowOptionsBefore) << "the window's state the end saved is lost";
      EXPECT_TRUE(goesOnWhileItEnds) << "it ended sure while that program had yet to write the rest";
    } else {
      EXPECT_TRUE(said.contains(settingsFile)) << said.toStdString();
    }
  }
}
