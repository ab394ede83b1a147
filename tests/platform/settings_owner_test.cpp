// Root saving another user's settings (sudo keeping that user's home): the settings file
// stays that user's, who reads and changes it afterwards, as stat and the user's own process
// find it.
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/registry.h"
#include "registry_test_key.h"
#include "support/other_user.h"
#include "support/xdg_sandbox.h"

using platform::Registry;
using platform::RegValue;

TEST(SettingsOwner, RootSavingAnotherUsersSettingsLeavesThemThatUsers) {
  ASSERT_EQ(::geteuid(), 0u) << "root saves another user's settings: the test runs as root";
  XdgSandbox home(TemporaryDirOthersReach::templatePath());
  ASSERT_EQ(::chown(QFile::encodeName(home.path()).constData(), kUnprivilegedId, kUnprivilegedId), 0);
  const QString file = platform::registryFile(platform::RegRoot::CurrentUser);
  // The user's own settings, made by the user.
  ASSERT_TRUE(runUnprivileged([] {
    Registry reg{platform::RegRoot::CurrentUser};
    return reg.createKey(kKey) && reg.setValue(kKey, QStringLiteral("ByUser"), RegValue::string(QStringLiteral("mine")));
  }));
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
  ASSERT_EQ(before.st_uid, kUnprivilegedId);

  {
    Registry reg{platform::RegRoot::CurrentUser};
    ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("ByRoot"), RegValue::string(QStringLiteral("root's"))));
  }
  struct stat after {};
  ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, kUnprivilegedId);
  EXPECT_EQ(after.st_gid, kUnprivilegedId);
  EXPECT_EQ(after.st_mode & 07777, 0600u);
  // The user reads root's change, and changes the settings again.
  EXPECT_TRUE(runUnprivileged([] {
    Registry reg{platform::RegRoot::CurrentUser};
    const auto value = reg.value(kKey, QStringLiteral("ByRoot"));
    if (!value || value->toText() != QStringLiteral("root's")) {
      std::printf("the user does not read root's change: %s\n", qPrintable(reg.errorString()));
      return false;
    }
    return reg.setValue(kKey, QStringLiteral("ByUser"), RegValue::string(QStringLiteral("again")));
  }));
}
