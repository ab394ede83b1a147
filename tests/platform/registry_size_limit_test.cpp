// The settings file's size limit: whatever is written must read again, so a change that
// would make the file larger than the reader takes is refused, with the file left as it
// was; a file made larger by hand is refused with the line to correct.
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "support/file_bytes.h"
#include "support/xdg_sandbox.h"
#include "registry_test_key.h"

using platform::Registry;
using platform::RegValue;

namespace {

constexpr qsizetype kMiB = 1024 * 1024;

QString settingsPath() { return platform::registryFile(platform::RegRoot::CurrentUser); }

class SettingsSizeLimit : public ::testing::Test {
 protected:
  XdgSandbox sandbox;
  Registry reg;
  QByteArray lastGood;

  void SetUp() override {
    ASSERT_TRUE(reg.createKey(kKey));
    ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("Width"), RegValue::dword(50)));
    ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("Path"), RegValue::string(QStringLiteral("/home/user/Music"))));
    lastGood = readFileBytes(settingsPath());
  }

  // The refusal says what was refused and why, and that the file was kept.
  static void expectRefusal(const QString& why, const QString& valueName) {
    EXPECT_TRUE(why.contains(QStringLiteral("\"%1\"").arg(valueName))) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("64 MB"))) << why.toStdString();
    EXPECT_TRUE(why.contains(settingsPath())) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("keeps its last content"))) << why.toStdString();
  }

  // The file holds its last good bytes, reads, and the refused value is nowhere.
  void expectLastGoodFile(const QString& refusedName) {
    EXPECT_TRUE(readFileBytes(settingsPath()) == lastGood) << "the file was changed";
    EXPECT_FALSE(reg.value(kKey, refusedName));
    Registry fresh;
    EXPECT_TRUE(fresh.isValid()) << fresh.errorString().toStdString();
    EXPECT_EQ(fresh.value(kKey, QStringLiteral("Width"))->toDWord(), 50u);
  }
};

// Each of these alone makes a text longer than a settings file may be: 70 MB of letters,
// 25 MB of bytes (three characters each as text), 33 MB of backslashes (each escaped).
struct TooLarge {
  const char* name;
  RegValue (*make)();
};
const TooLarge kTooLarge[] = {
    {"Letters", [] { return RegValue::string(QString(70'000'000, u'x')); }},
    {"Bytes", [] { return RegValue::binary(QByteArray(25'000'000, '\x5a')); }},
    {"Backslashes", [] { return RegValue::string(QString(33 * kMiB, u'\\')); }},
};

}  // namespace

TEST_F(SettingsSizeLimit, AValueTooLargeForTheFileIsRefusedAndTheFileKeepsItsLastContent) {
  for (const TooLarge& c : kTooLarge) {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromLatin1(c.name);
    EXPECT_FALSE(reg.setValue(kKey, name, c.make()));
    expectRefusal(reg.errorString(), name);
    expectLastGoodFile(name);
    EXPECT_FALSE(reg.replaceAllValues(kKey, {{QStringLiteral("Width"), RegValue::dword(60)}, {name, c.make()}}));
    expectRefusal(reg.errorString(), name);
    expectLastGoodFile(name);
  }
}

// In a batch (a start's defaults, an exit's layouts) the value is refused at once, and the
// batch's other changes are written when it ends.
TEST_F(SettingsSizeLimit, AValueTooLargeInABatchIsRefusedAndTheOtherChangesAreWritten) {
  const TooLarge& c = kTooLarge[1];
  {
    platform::RegistryBatch batch;
    EXPECT_TRUE(reg.setValue(kKey, QStringLiteral("Height"), RegValue::dword(7)));
    EXPECT_FALSE(reg.setValue(kKey, QString::fromLatin1(c.name), c.make()));
    expectRefusal(reg.errorString(), QString::fromLatin1(c.name));
    EXPECT_TRUE(reg.setValue(kKey, QStringLiteral("Depth"), RegValue::dword(8)));
    ASSERT_TRUE(batch.commit()) << batch.errorString().toStdString();
  }
  Registry fresh;
  ASSERT_TRUE(fresh.isValid()) << fresh.errorString().toStdString();
  EXPECT_EQ(fresh.valueNames(kKey), QStringList({"Width", "Path", "Height", "Depth"}));
}

// Values that fit one by one but not together: the write that would make the file too
// large is refused, names the largest value, and the file keeps its last content.
TEST_F(SettingsSizeLimit, ValuesThatFitAloneButNotTogetherAreRefusedWhenWritten) {
  platform::RegistryBatch batch;
  ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("First"), RegValue::binary(QByteArray(11 * kMiB, '\1'))));
  ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("Second"), RegValue::binary(QByteArray(12 * kMiB, '\2'))));
  EXPECT_FALSE(batch.commit());
  const QString why = batch.errorString();
  expectRefusal(why, QStringLiteral("Second"));
  EXPECT_TRUE(why.contains(QStringLiteral("HKEY_CURRENT_USER\\") + kKey)) << why.toStdString();
  expectLastGoodFile(QStringLiteral("First"));
  expectLastGoodFile(QStringLiteral("Second"));

  // Outside a batch the same: the second value does not go in beside the first.
  ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("First"), RegValue::binary(QByteArray(11 * kMiB, '\1'))));
  lastGood = readFileBytes(settingsPath());
  EXPECT_FALSE(reg.setValue(kKey, QStringLiteral("Second"), RegValue::binary(QByteArray(12 * kMiB, '\2'))));
  expectRefusal(reg.errorString(), QStringLiteral("Second"));
  EXPECT_TRUE(readFileBytes(settingsPath()) == lastGood);
  EXPECT_TRUE(reg.value(kKey, QStringLiteral("First")));
}

// A file made larger than the reader takes (by hand, by another program) is refused, and
// the message names the line to correct, with its value and key, in either encoding.
TEST(SettingsSizeLimitOnLoad, AFileTooLargeToReadNamesTheLineOfItsLargestValue) {
  const struct {
    const char* what;
    bool utf16;
    QByteArray valueLine;  // line 5
    const char* named;
  } cases[] = {
      {"UTF-8, a named value", false, "\"Big\"=\"" + QByteArray(65 * kMiB, 'x') + "\"", "the value \"Big\""},
      {"UTF-16, the default value", true, "@=\"" + QByteArray(33 * kMiB, 'x') + "\"", "the default value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    XdgSandbox sandbox;
    const QByteArray lines = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" + kKey.toUtf8() +
                             "]\r\n\"Small\"=dword:00000001\r\n" + c.valueLine + "\r\n\"After\"=\"a\"\r\n";
    QByteArray content = lines;
    if (c.utf16) {
      content = QByteArray("\xff\xfe", 2);
      content.reserve(2 * lines.size() + 2);
      for (const char b : lines) content.append(b).append('\0');
    }
    writeFile(settingsPath(), content);
    Registry reg;
    EXPECT_FALSE(reg.isValid());
    const QString why = reg.errorString();
    EXPECT_TRUE(why.contains(settingsPath())) << why.toStdString().substr(0, 400);
    EXPECT_TRUE(why.contains(QStringLiteral("Line 5 holds %1 under [HKEY_CURRENT_USER\\%2]")
                                 .arg(QString::fromLatin1(c.named), kKey)))
        << why.toStdString().substr(0, 400);
    EXPECT_TRUE(why.contains(QStringLiteral("64 MB"))) << why.toStdString().substr(0, 400);
    EXPECT_TRUE(why.contains(QStringLiteral("correct or remove that line"))) << why.toStdString().substr(0, 400);
    EXPECT_FALSE(reg.setValue(kKey, QStringLiteral("Small"), RegValue::dword(2)));
    EXPECT_TRUE(readFileBytes(settingsPath()) == content) << "the file was changed";
  }
}
