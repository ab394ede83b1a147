// The settings file at the start of the program and after another process changed it: it is
// read once for each change, and the window's thread never waits for it -- also when the
// install step (scripts/run.sh runs it before the program) has written it just now.
#include <QProcess>
#include <gtest/gtest.h>

#include "core/RegVantor.h"
#include "platform/registry.h"
#include "platform/steady_read.h"
#include "support/peer_process.h"
#include "support/settings_rewriter.h"
#include "support/xdg_sandbox.h"

namespace {

const QString kSettingsInstallStep = QStringLiteral(VANTOR_BINARY_DIR "/bin/vt2-install-settings");

// Counts the waits of the settings store; each would have slept on the window's thread.
struct CountingSettingsWaiter final : platform::FileWaiter {
  int waits = 0;
  CountingSettingsWaiter() { platform::setFileWaiter(this); }
  ~CountingSettingsWaiter() override { platform::setFileWaiter(nullptr); }
  bool wait(const QString&, platform::FileWait, int) override {
    ++waits;
    return true;
  }
};

}  // namespace

TEST(SettingsAtTheStart, TheFileIsReadOnceForEachChangeWithoutAnyWait) {
  XdgSandbox sandbox;
  CountingSettingsWaiter waiter;
  const PeerResult install = runProgram(kSettingsInstallStep, {});
  ASSERT_TRUE(install.ran);
  ASSERT_EQ(install.exitCode, 0) << install.err.toStdString();

  // The start: the check of the settings reads every key; the values read after it come from
  // what that read found.
  const quint64 before = platform::steadyReadPasses();
  ASSERT_TRUE(TRegVantor::CheckRegistryKeys());
  platform::Registry reg;
  const QString preferences = TRegVantor::RootKey() + QStringLiteral("\\Preferences");
  EXPECT_FALSE(reg.valueNames(preferences).isEmpty());
  EXPECT_EQ(platform::steadyReadPasses() - before, 1u);
  EXPECT_EQ(waiter.waits, 0);

  // Another process changes the file: the next look reads it once more, and only once.
  const PeerResult other = runProgram(SettingsWriterProgram(), {QStringLiteral("Theirs"), QStringLiteral("3")});
  ASSERT_TRUE(other.ran);
  ASSERT_EQ(other.exitCode, 0) << other.err.toStdString();
  const quint64 afterChange = platform::steadyReadPasses();
  EXPECT_EQ(reg.value(QStringLiteral("Software\\Quorvel Design\\Contention"), QStringLiteral("Theirs2")),
            platform::RegValue::dword(2));
  EXPECT_FALSE(reg.valueNames(preferences).isEmpty());
  EXPECT_EQ(platform::steadyReadPasses() - afterChange, 1u);
  EXPECT_EQ(waiter.waits, 0);
}
