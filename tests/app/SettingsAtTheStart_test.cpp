// The settings file at the start of the program and after another process changed it: it is
// read once for each change, and the window's thread never waits for it -- also when the
// install step (scripts/run.sh runs it before the program) has written it just now.
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/RegVantor.h"
#include "core/SettingsWaitSign.h"
#include "platform/registry.h"
#include "platform/steady_read.h"
#include "support/lease_holder.h"
#include "support/peer_process.h"
#include "support/settings_rewriter.h"
#include "support/settings_wait_sign.h"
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

// Another program holds the settings file with a write lease at the start and ignores the
// signal that asks it to let go, as a file server keeping a client's lease does. The start's
// check of the settings shows that it waits, with a way to stop waiting, and the window's
// events go on meanwhile -- the lease still being broken; once that program lets go, the
// settings are read: the check passes with every value there.
TEST(SettingsAtTheStart, AFileAnotherProgramHoldsShowsTheWaitAndIsReadOnceLetGo) {
  XdgSandbox sandbox;
  const PeerResult install = runProgram(kSettingsInstallStep, {});
  ASSERT_TRUE(install.ran);
  ASSERT_EQ(install.exitCode, 0) << install.err.toStdString();
  LeaseHolder holder;
  ASSERT_TRUE(holder.hold(platform::registryFile(platform::RegRoot::CurrentUser), LeaseHolder::Kind::Write))
      << "/usr/bin/python3 is needed";

  TSettingsWaitSign sign;
  int answered = 0;
  QString stateWhenShown;
  bool letGo = false;
  QTimer events;
  events.setInterval(5);
  QObject::connect(&events, &QTimer::timeout, [&] {
    ++answered;
    if (!SettingsWaitStopButton()) return;
    events.stop();
    stateWhenShown = holder.state();
    letGo = holder.letGo();
  });
  events.start();
  const bool checked = TRegVantor::CheckRegistryKeys();
  events.stop();
  EXPECT_TRUE(checked);
  EXPECT_TRUE(letGo) << "the window showed no sign of the wait";
  EXPECT_GT(answered, 0);
  EXPECT_TRUE(stateWhenShown.startsWith(QStringLiteral("BREAKING"))) << stateWhenShown.toStdString();
  platform::Registry reg;
  EXPECT_FALSE(reg.valueNames(TRegVantor::RootKey() + QStringLiteral("\\Preferences")).isEmpty());
}
