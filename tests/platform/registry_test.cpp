#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/file_mode.h"
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/file_bytes.h"
#include "support/file_mark.h"
#include "support/settings_file.h"
#include "support/xdg_sandbox.h"
#include "registry_test_key.h"

using platform::RegMerge;
using platform::Registry;
using platform::RegValue;

namespace {

// The values of kKey as the file on disk holds them, in file order.
std::vector<std::pair<QString, RegValue>> valuesOnDisk() {
  std::vector<std::pair<QString, RegValue>> out;
  QString error;
  const auto ops = platform::parseRegText(SettingsFileBytes(), &error);
  EXPECT_TRUE(ops) << error.toStdString();
  if (!ops) return out;
  for (const auto& op : *ops)
    if (op.kind == platform::RegOp::SetValue && op.path.endsWith(kKey, Qt::CaseInsensitive))
      out.emplace_back(op.name, op.value);
  return out;
}

}  // namespace

class RegistryTest : public ::testing::Test {
 protected:
  XdgSandbox sandbox;
  Registry reg{platform::RegRoot::CurrentUser};
  void SetUp() override { ASSERT_TRUE(reg.createKey(kKey)); }
};

TEST_F(RegistryTest, EveryValueTypeSurvivesTheFile) {
  const std::vector<std::pair<QString, RegValue>> cases = {
      {QString(), RegValue::string(QStringLiteral("the default value"))},
      {QStringLiteral("Plain"), RegValue::string(QStringLiteral("C:\\path with \"quotes\" and ünïcödé"))},
      {QStringLiteral("Empty"), RegValue::string(QString())},
      {QStringLiteral("Two lines"), RegValue::string(QStringLiteral("first\r\nsecond"))},
      {QStringLiteral("Expand"), RegValue::expandString(QStringLiteral("%HOME%/music"))},
      {QStringLiteral("Zero"), RegValue::dword(0)},
      {QStringLiteral("Max"), RegValue::dword(0xffffffffu)},
      {QStringLiteral("Bytes"), RegValue::binary(QByteArray("\x00\x01\xfe\xff", 4))},
      {QStringLiteral("No bytes"), RegValue::binary(QByteArray())},
      {QStringLiteral("Multi"), RegValue::multiString({QStringLiteral("a"), QStringLiteral("b c")})},
      {QStringLiteral("Quad"), RegValue{0xb, QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8)}},
      {QStringLiteral("Odd string"), RegValue{platform::RegString, QByteArray("\x41", 1)}},
      {QStringLiteral("Name \\ with \"quotes\""), RegValue::dword(7)},
  };
  for (const auto& [name, value] : cases) ASSERT_TRUE(reg.setValue(kKey, name, value)) << name.toStdString();

  const auto disk = valuesOnDisk();
  ASSERT_EQ(disk.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(disk[i].first, cases[i].first);
    EXPECT_EQ(disk[i].second, cases[i].second) << cases[i].first.toStdString();
  }
  EXPECT_EQ(reg.value(kKey, QStringLiteral("Multi"))->toStrings(), QStringList({"a", "b c"}));
  EXPECT_EQ(reg.value(kKey, QStringLiteral("Two lines"))->toText(), QStringLiteral("first\r\nsecond"));
  EXPECT_EQ(modeOf(platform::registryFile(platform::RegRoot::CurrentUser)), 0600u);
}

// Values of megabytes go to the file a chunk at a time: a text whose escapes, letters of two
// and three bytes and a character of two UTF-16 units fall on every side of a chunk's end,
// one with an unpaired surrogate (kept in the hex form), and binary data and a list of texts
// longer than a chunk read back as they were written, the printable text as a quoted text.
TEST_F(RegistryTest, ValuesLargerThanAChunkOfTheFileSurviveIt) {
  QString text;
  const QString pattern = QStringLiteral("C:\\Music\\\"é€") + QString::fromUcs4(U"\U0001D11E") + u'x';
  while (text.size() < 3 * 1024 * 1024 / 2) text += pattern;
  QString unpaired = text;
  unpaired[unpaired.size() / 2] = QChar(0xD800);
  QByteArray bytes(1024 * 1024 + 17, '\0');
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
  const std::vector<std::pair<QString, RegValue>> cases = {
      {QStringLiteral("Large text"), RegValue::string(text)},
      // A character of two units across the end of the first chunk (a quarter of a
      // megabyte of units).
      {QStringLiteral("Split pair"),
       RegValue::string(QString(256 * 1024 - 1, u'a') + QString::fromUcs4(U"\U0001D11E") + text)},
      {QStringLiteral("Unpaired"), RegValue::string(unpaired)},
      {QStringLiteral("Large bytes"), RegValue::binary(bytes)},
      {QStringLiteral("Large list"), RegValue::multiString({text, QStringLiteral("z")})},
  };
  platform::RegistryBatch batch;
  for (const auto& [name, value] : cases) ASSERT_TRUE(reg.setValue(kKey, name, value)) << name.toStdString();
  ASSERT_TRUE(batch.commit()) << batch.errorString().toStdString();

  const auto disk = valuesOnDisk();
  ASSERT_EQ(disk.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(disk[i].first, cases[i].first);
    EXPECT_TRUE(disk[i].second == cases[i].second) << cases[i].first.toStdString();
  }
  EXPECT_TRUE(SettingsFileBytes().contains("\"Large text\"=\"C:\\\\Music\\\\\\\"\xc3\xa9"));
  EXPECT_TRUE(SettingsFileBytes().contains("\"Unpaired\"=hex(1):"));
}

// Setting a value to what it holds already (its type and bytes) writes nothing; any
// difference, of the type alone too, is written.
TEST_F(RegistryTest, AValueSetToWhatItHoldsIsNotWrittenAgain) {
  ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("Width"), RegValue::dword(50)));
  int replacements = 0;
  platform::setRegistryBeforeReplaceHook([&replacements] { ++replacements; });
  EXPECT_TRUE(reg.setValue(kKey, QStringLiteral("WIDTH"), RegValue::dword(50)));
  EXPECT_EQ(replacements, 0);
  EXPECT_TRUE(reg.setValue(kKey, QStringLiteral("Width"), RegValue::dword(51)));
  EXPECT_EQ(replacements, 1);
  EXPECT_TRUE(reg.setValue(kKey, QStringLiteral("Width"), RegValue{platform::RegBinary, RegValue::dword(51).data}));
  EXPECT_EQ(replacements, 2);
  platform::setRegistryBeforeReplaceHook({});
  EXPECT_EQ(valuesOnDisk().front().first, QStringLiteral("Width"));
  EXPECT_EQ(valuesOnDisk().front().second.type, quint32(platform::RegBinary));
}

TEST_F(RegistryTest, KeysAndValueNamesAreCaseBlindButKeepTheirSpelling) {
  ASSERT_TRUE(reg.createKey(kKey + QStringLiteral("\\View\\Normal")));
  EXPECT_TRUE(reg.keyExists(QStringLiteral("SOFTWARE\\quorvel design\\TEST\\view\\NORMAL")));
  EXPECT_EQ(reg.subKeyNames(kKey.toUpper()), QStringList{QStringLiteral("View")});
  EXPECT_TRUE(reg.createKey(kKey + QStringLiteral("\\VIEW")));  // the same key
  EXPECT_EQ(reg.subKeyNames(kKey), QStringList{QStringLiteral("View")});

  ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("Recurse SubDirs"), RegValue::dword(1)));
  ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("RECURSE SUBDIRS"), RegValue::dword(0)));
  EXPECT_EQ(reg.valueNames(kKey), QStringList{QStringLiteral("Recurse SubDirs")});
  EXPECT_EQ(reg.value(kKey, QStringLiteral("recurse subdirs"))->toDWord(), 0u);
}

TEST_F(RegistryTest, ValuesKeepTheirOrderThroughTheFile) {
  const QStringList names{"Zeta", "Alpha", "Mid", ""};
  for (const QString& n : names) ASSERT_TRUE(reg.setValue(kKey, n, RegValue::dword(1)));
  ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("alpha"), RegValue::dword(2)));  // replaced in place
  EXPECT_EQ(reg.valueNames(kKey), names);
  QStringList onDisk;
  for (const auto& v : valuesOnDisk()) onDisk << v.first;
  EXPECT_EQ(onDisk, names);
}

TEST_F(RegistryTest, RefusesValuesInAMissingKey) {
  EXPECT_FALSE(reg.setValue(kKey + QStringLiteral("\\Missing"), QStringLiteral("x"), RegValue::dword(1)));
  EXPECT_FALSE(reg.keyExists(kKey + QStringLiteral("\\Missing")));
  EXPECT_FALSE(reg.errorString().isEmpty());
}

TEST_F(RegistryTest, ExportedBranchMergesBackAsItWas) {
  const QString sub = kKey + QStringLiteral("\\Sub");
  ASSERT_TRUE(reg.createKey(sub));
  ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("Name"), RegValue::string(QStringLiteral("value"))));
  ASSERT_TRUE(reg.setValue(sub, QStringLiteral("Bin"), RegValue::binary(QByteArray(300, '\x5a'))));
  const QByteArray exported = reg.exportBranch(kKey);
  ASSERT_TRUE(exported.startsWith("Windows Registry Editor Version 5.00"));
  EXPECT_TRUE(exported.contains("[HKEY_CURRENT_USER\\Software\\Quorvel Design\\Test\\Sub]"));

  ASSERT_TRUE(reg.deleteKey(kKey));
  EXPECT_FALSE(reg.keyExists(sub));
  ASSERT_TRUE(reg.merge(exported));
  EXPECT_EQ(reg.exportBranch(kKey), exported);
}

TEST_F(RegistryTest, MergeModesAndRefusals) {
  ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("Mine"), RegValue::dword(5)));
  const QByteArray text =
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Quorvel Design\\Test]\r\n"
      "\"mine\"=dword:00000009\r\n"
      "\"New\"=hex(7):61,00,00,00,00,00\r\n";
  ASSERT_TRUE(reg.merge(text, RegMerge::KeepExisting));
  EXPECT_EQ(reg.value(kKey, QStringLiteral("Mine"))->toDWord(), 5u);
  EXPECT_EQ(reg.value(kKey, QStringLiteral("New"))->toStrings(), QStringList{"a"});
  ASSERT_TRUE(reg.merge(text, RegMerge::Overwrite));
  EXPECT_EQ(reg.value(kKey, QStringLiteral("Mine"))->toDWord(), 9u);

  const QByteArray before = SettingsFileBytes();
  const QByteArray foreign =
      "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\X]\n\"a\"=\"b\"\n"
      "[HKEY_LOCAL_MACHINE\\Software\\X]\n\"a\"=\"b\"\n";
  EXPECT_FALSE(reg.merge(foreign));
  EXPECT_FALSE(reg.merge("Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"a\"=dword:xyz\n"));
  EXPECT_FALSE(reg.keyExists(QStringLiteral("Software\\X")));
  EXPECT_EQ(SettingsFileBytes(), before);
}

TEST_F(RegistryTest, MergesUtf16ExportsWithWrappedHexLines) {
  const QString text = QStringLiteral(
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Quorvel Design\\Test\\Wrapped]\r\n"
      "\"Bin\"=hex:01,02,\\\r\n  03,04\r\n"
      "@=\"default\"\r\n"
      "\"Gone\"=-\r\n");
  ASSERT_TRUE(reg.merge(Utf16SettingsText(text))) << reg.errorString().toStdString();
  const QString key = kKey + QStringLiteral("\\Wrapped");
  EXPECT_EQ(*reg.value(key, QStringLiteral("Bin")), RegValue::binary(QByteArray("\x01\x02\x03\x04", 4)));
  EXPECT_EQ(reg.value(key, QString())->toText(), QStringLiteral("default"));
  EXPECT_EQ(reg.valueNames(key), QStringList({"Bin", ""}));
}

// An import that deletes thousands of values of one key and hundreds of its sub-keys (as a
// restore of an older export may) keeps the others in their order and finds each of them,
// whatever the case it is asked in; a deleted name given again comes back last, and the
// file holds the same.
TEST_F(RegistryTest, AnImportDeletingManyValuesAndKeysKeepsTheRestInOrder) {
  constexpr int kMany = 3000;
  const QByteArray section = "[HKEY_CURRENT_USER\\" + kKey.toUtf8() + "]\n";
  QByteArray fill = "Windows Registry Editor Version 5.00\n\n" + section;
  for (int i = 0; i < kMany; ++i) fill += "\"V" + QByteArray::number(i) + "\"=dword:" + QByteArray::number(i, 16).rightJustified(8, '0') + "\n";
  for (int i = 0; i < kMany / 10; ++i) fill += "[HKEY_CURRENT_USER\\" + kKey.toUtf8() + "\\K" + QByteArray::number(i) + "]\n";
  ASSERT_TRUE(reg.merge(fill)) << reg.errorString().toStdString();

  QByteArray removal = "Windows Registry Editor Version 5.00\n\n" + section;
  QStringList kept, keys;
  for (int i = 0; i < kMany; ++i)
    if (i % 3 == 0)
      kept << QStringLiteral("V%1").arg(i);
    else
      removal += "\"v" + QByteArray::number(i) + "\"=-\n";
  removal += "\"V1\"=dword:00000001\n";
  kept << QStringLiteral("V1");
  for (int i = 0; i < kMany / 10; ++i)
    if (i % 2 == 0)
      keys << QStringLiteral("K%1").arg(i);
    else
      removal += "[-HKEY_CURRENT_USER\\" + kKey.toUpper().toUtf8() + "\\k" + QByteArray::number(i) + "]\n";
  ASSERT_TRUE(reg.merge(removal)) << reg.errorString().toStdString();

  EXPECT_EQ(reg.valueNames(kKey), kept);
  EXPECT_EQ(reg.subKeyNames(kKey), keys);
  for (int i = 0; i < kMany; ++i) {
    const auto v = reg.value(kKey, QStringLiteral("v%1").arg(i));
    EXPECT_EQ(bool(v), i % 3 == 0 || i == 1) << i;
    if (v) {
      EXPECT_EQ(v->toDWord(), quint32(i)) << i;
    }
  }
  EXPECT_TRUE(reg.keyExists(kKey + QStringLiteral("\\k298")));
  EXPECT_FALSE(reg.keyExists(kKey + QStringLiteral("\\K299")));
  QStringList onDisk;
  for (const auto& v : valuesOnDisk()) onDisk << v.first;
  EXPECT_EQ(onDisk, kept);
}

TEST(RegistryFile, UnparsableFileIsReportedAndNeverOverwritten) {
  XdgSandbox sandbox;
  const QString file = platform::registryFile(platform::RegRoot::CurrentUser);
  const std::vector<QByteArray> broken = {
      "not a registry file\n",
      "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"unterminated=\"x\"\n",
      "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"a\"=hex:1,2,zz\n",
      "Windows Registry Editor Version 5.00\n\"a\"=\"value outside a key\"\n",
      "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A\\\\B]\n",
      QByteArray("Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\\xff\xfe\xfd]\n"),
  };
  for (const QByteArray& content : broken) {
    QDir().mkpath(QFileInfo(file).path());
    ASSERT_TRUE(QFile::remove(file) || !QFile::exists(file));
    {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(content);
    }
    Registry reg;
    EXPECT_FALSE(reg.isValid()) << content.constData();
    EXPECT_FALSE(reg.errorString().isEmpty());
    EXPECT_FALSE(reg.createKey(QStringLiteral("Software\\New")));
    EXPECT_FALSE(reg.merge("Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\B]\n"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), content);
  }
}

// A file as another program or an old export may leave it, read and written back: keys
// and value names are case-blind (a later section or value of another case is the same
// one, keeping its first spelling and place; a deleted key is gone and comes back last),
// values and keys keep their order, and keys with many sub-keys and values (found through
// an index past a few dozen) behave as the few do.
TEST(RegistryFile, AVariedFileReadsAndWritesBackInItsOrderWithCaseBlindNames) {
  XdgSandbox sandbox;
  const QString file = platform::registryFile(platform::RegRoot::CurrentUser);
  QByteArray text =
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "; written by another program\r\n"
      "[HKEY_CURRENT_USER\\Software\\Other\\Zeta]\r\n"
      "\"b\"=dword:00000001\r\n"
      "\"A\"=\"first\"\r\n"
      "\"a\"=\"second\"\r\n"
      "[HKEY_CURRENT_USER\\Software\\Other\\alpha]\r\n"
      "@=\"default\"\r\n"
      "\"\xc3\x84pfel\"=\"x\"\r\n"
      "[HKEY_CURRENT_USER\\Software\\OTHER\\ZETA]\r\n"
      "\"c\"=hex:01,02\r\n"
      "\"B\"=dword:00000002\r\n"
      "\"\xc3\xa4PFEL\"=\"not alpha's\"\r\n"
      "[HKEY_CURRENT_USER\\Software\\Other\\ALPHA\\Deep]\r\n"
      "[-HKEY_CURRENT_USER\\Software\\Other\\Never]\r\n"
      "[HKEY_CURRENT_USER\\Software\\Other\\Gone]\r\n"
      "\"v\"=dword:00000003\r\n"
      "[HKEY_CURRENT_USER\\Software\\Other\\\xce\xa3\xce\xaf\xcf\x83\xcf\x85\xcf\x86\xce\xbf\xcf\x82]\r\n"
      "\"one\"=\"1\"\r\n"
      "[-HKEY_CURRENT_USER\\Software\\other\\gone]\r\n"
      "[HKEY_CURRENT_USER\\Software\\Other\\\xce\xa3\xce\x8a\xce\xa3\xce\xa5\xce\xa6\xce\x9f\xce\xa3]\r\n"
      "\"ONE\"=\"2\"\r\n"
      "\"missing\"=-\r\n"
      "[HKEY_CURRENT_USER\\Software\\Other\\alpha]\r\n"
      "\"\xc3\xa4PFEL\"=-\r\n"
      "[HKEY_CURRENT_USER\\Software\\Other\\Gone]\r\n";
  QByteArray expected =
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_CURRENT_USER]\n\n"
      "[HKEY_CURRENT_USER\\Software]\n\n"
      "[HKEY_CURRENT_USER\\Software\\Other]\n\n"
      "[HKEY_CURRENT_USER\\Software\\Other\\Zeta]\n"
      "\"b\"=dword:00000002\n"
      "\"A\"=\"second\"\n"
      "\"c\"=hex:01,02\n"
      "\"\xc3\xa4PFEL\"=\"not alpha's\"\n\n"
      "[HKEY_CURRENT_USER\\Software\\Other\\alpha]\n"
      "@=\"default\"\n\n"
      "[HKEY_CURRENT_USER\\Software\\Other\\alpha\\Deep]\n\n"
      "[HKEY_CURRENT_USER\\Software\\Other\\\xce\xa3\xce\xaf\xcf\x83\xcf\x85\xcf\x86\xce\xbf\xcf\x82]\n"
      "\"one\"=\"2\"\n\n";
  // Many siblings and many values: each added, then named again in another case, deleted
  // and added anew.
  constexpr int kMany = 300;
  text += "[HKEY_CURRENT_USER\\Software\\Many]\r\n";
  for (int i = 0; i < kMany; ++i) text += "\"Value" + QByteArray::number(i) + "\"=dword:00000000\r\n";
  for (int i = 0; i < kMany; ++i) text += "[HKEY_CURRENT_USER\\Software\\Many\\Entry" + QByteArray::number(i) + "]\r\n";
  text += "[HKEY_CURRENT_USER\\Software\\MANY]\r\n\"VALUE7\"=dword:00000007\r\n\"value8\"=-\r\n\"Value8\"=dword:00000008\r\n";
  text += "[-HKEY_CURRENT_USER\\Software\\many\\ENTRY5]\r\n[HKEY_CURRENT_USER\\Software\\Many\\ENTRY250]\r\n\"x\"=\"y\"\r\n";
  text += "[HKEY_CURRENT_USER\\Software\\Many\\entry5]\r\n";
  expected += "[HKEY_CURRENT_USER\\Software\\Other\\Gone]\n\n[HKEY_CURRENT_USER\\Software\\Many]\n";
  for (int i = 0; i < kMany; ++i)
    if (i != 8) expected += "\"Value" + QByteArray::number(i) + "\"=dword:0000000" + (i == 7 ? "7" : "0") + "\n";
  expected += "\"Value8\"=dword:00000008\n\n";
  for (int i = 0; i < kMany; ++i) {
    if (i == 5) continue;
    expected += "[HKEY_CURRENT_USER\\Software\\Many\\Entry" + QByteArray::number(i) + "]\n";
    if (i == 250) expected += "\"x\"=\"y\"\n";
    expected += "\n";
  }
  expected += "[HKEY_CURRENT_USER\\Software\\Many\\entry5]\n\n";

  writeFile(file, text);
  Registry reg;
  ASSERT_TRUE(reg.isValid()) << reg.errorString().toStdString();
  EXPECT_EQ(reg.value(QStringLiteral("software\\other\\ZETA"), QStringLiteral("a"))->toText(), QStringLiteral("second"));
  EXPECT_EQ(reg.subKeyNames(QStringLiteral("Software\\Many")).size(), kMany);
  EXPECT_TRUE(reg.keyExists(QStringLiteral("SOFTWARE\\MANY\\ENTRY299")));
  EXPECT_FALSE(reg.keyExists(QStringLiteral("Software\\Many\\Entry300")));
  // One change makes the program write the whole file back.
  ASSERT_TRUE(reg.createKey(QStringLiteral("Software\\Other\\Gone")));
  ASSERT_TRUE(reg.setValue(QStringLiteral("Software\\Other\\Gone"), QStringLiteral("v"), RegValue::dword(4)));
  expected.replace("[HKEY_CURRENT_USER\\Software\\Other\\Gone]\n\n",
                   "[HKEY_CURRENT_USER\\Software\\Other\\Gone]\n\"v\"=dword:00000004\n\n");
  EXPECT_EQ(readFileBytes(file).toStdString(), expected.toStdString());
}

// A settings file kept elsewhere (a folder of dotfiles under version control) and linked
// into place is read and written through its link: the link stays, and the file it points
// to gets every change.
TEST(RegistryFile, ASettingsFileThatIsALinkIsReadAndWrittenThroughIt) {
  XdgSandbox sandbox;
  const QString file = platform::registryFile(platform::RegRoot::CurrentUser);
  const QString kept = sandbox.path() + QStringLiteral("/dotfiles/HKEY_CURRENT_USER.reg");
  writeFile(kept, "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\" + kKey.toUtf8() +
                      "]\n\"Width\"=dword:00000032\n\n");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
  ASSERT_TRUE(QFile::link(kept, file));

  Registry reg;
  ASSERT_TRUE(reg.isValid()) << reg.errorString().toStdString();
  EXPECT_EQ(reg.value(kKey, QStringLiteral("Width"))->toDWord(), 50u);
  ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("Height"), RegValue::dword(7))) << reg.errorString().toStdString();
  {
    platform::RegistryBatch batch;
    ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("Depth"), RegValue::dword(8)));
  }
  EXPECT_TRUE(QFileInfo(file).isSymLink());
  EXPECT_EQ(QFileInfo(file).symLinkTarget(), kept);
  const QByteArray written = readFileBytes(kept);
  EXPECT_TRUE(written.contains("\"Width\"=dword:00000032\n\"Height\"=dword:00000007\n\"Depth\"=dword:00000008\n"))
      << written.constData();
  EXPECT_EQ(modeOf(kept), 0600u);
}

TEST(RegistryFile, KilledWriterLeavesThePreviousFileIntact) {
  XdgSandbox sandbox;
  Registry reg;
  ASSERT_TRUE(reg.createKey(kKey));
  ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("A"), RegValue::dword(1)));
  const QByteArray before = SettingsFileBytes();

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Dies the hard way once the new contents sit complete in the temporary file.
    platform::setRegistryBeforeReplaceHook([] { ::kill(::getpid(), SIGKILL); });
    Registry inChild;
    inChild.setValue(kKey, QStringLiteral("A"), RegValue::dword(2));
    ::_exit(0);  // not reached when the hook ran
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);

  EXPECT_EQ(SettingsFileBytes(), before);
  EXPECT_EQ(reg.value(kKey, QStringLiteral("A"))->toDWord(), 1u);
  // The dead writer's lock does not block the next change.
  EXPECT_TRUE(reg.setValue(kKey, QStringLiteral("A"), RegValue::dword(3)));
  EXPECT_EQ(valuesOnDisk().front().second, RegValue::dword(3));
}

TEST(RegistryFile, ChangesOfAnotherProcessAreSeenAndKept) {
  XdgSandbox sandbox;
  Registry reg;
  ASSERT_TRUE(reg.createKey(kKey));
  ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("Parent"), RegValue::dword(1)));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Registry inChild;
    ::_exit(inChild.setValue(kKey, QStringLiteral("Child"), RegValue::dword(2)) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("Parent"), RegValue::dword(3)));
  EXPECT_EQ(reg.valueNames(kKey), QStringList({"Parent", "Child"}));
}

// A settings file marked immutable (chattr +i) or append-only (chattr +a) may not be replaced,
// not even by root: a save is refused before anything is written, saying which mark stops it
// and how it comes off -- not a bare "permission denied", which sends the user to the file's
// permissions. The file keeps its content and a batch its other changes are dropped with.
TEST(RegistryFile, AFileMarkedImmutableOrAppendOnlyIsRefusedNamingTheMark) {
  const struct {
    char mark;
    const char* says;
  } cases[] = {{'i', "marked immutable (chattr +i)"}, {'a', "marked append-only (chattr +a)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    XdgSandbox sandbox;
    Registry reg;
    ASSERT_TRUE(reg.createKey(kKey));
    ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("Kept"), RegValue::dword(1)));
    const QString file = platform::registryFile(platform::RegRoot::CurrentUser);
    const QByteArray before = readFileBytes(file);
    FileMarkForTest mark(file, c.mark);
    ASSERT_TRUE(mark.ok()) << "chattr +" << c.mark << " failed on " << file.toStdString()
                           << ": the settings must lie on a file system that keeps such marks (ext4, tmpfs)";
    EXPECT_FALSE(reg.setValue(kKey, QStringLiteral("Kept"), RegValue::dword(2)));
    EXPECT_TRUE(reg.errorString().contains(QString::fromLatin1(c.says))) << reg.errorString().toStdString();
    EXPECT_TRUE(reg.errorString().contains(file)) << reg.errorString().toStdString();
    platform::RegistryBatch batch;
    EXPECT_TRUE(reg.setValue(kKey, QStringLiteral("Held"), RegValue::dword(3)));
    EXPECT_FALSE(batch.commit());
    EXPECT_TRUE(batch.errorString().contains(QString::fromLatin1(c.says))) << batch.errorString().toStdString();
    EXPECT_EQ(readFileBytes(file), before);
    EXPECT_EQ(reg.value(kKey, QStringLiteral("Kept")), RegValue::dword(1));
    EXPECT_FALSE(reg.value(kKey, QStringLiteral("Held")).has_value());
  }
}
