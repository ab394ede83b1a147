// Settings written in batches, and settings files with values of several megabytes: a
// batch replaces the file once however many values it changes, keeps what another process
// wrote meanwhile and reports a file it cannot write; a large value goes through the file
// as it came, in the text form the file has always had.
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "support/file_size_limit.h"
#include "support/settings_file.h"
#include "support/xdg_sandbox.h"
#include "registry_test_key.h"
#include "support/event_wait.h"

using platform::Registry;
using platform::RegistryBatch;
using platform::RegValue;

namespace {

// Counts the replacements of a settings file while it lives.
class ReplacementCounter {
 public:
  ReplacementCounter() {
    platform::setRegistryBeforeReplaceHook([this] { ++count_; });
  }
  ~ReplacementCounter() { platform::setRegistryBeforeReplaceHook({}); }
  int count() const { return count_; }

 private:
  int count_ = 0;
};

// Four million characters with everything the text form escapes or encodes.
QString largeText() {
  const QString chunk = QStringLiteral("C:\\Music\\\"Quoted\" ünïcödé 🎵 ");
  QString text;
  text.reserve(4 * 1024 * 1024 + chunk.size());
  while (text.size() < 4 * 1024 * 1024) text += chunk;
  return text;
}

QByteArray largeBytes() {
  QByteArray bytes(4 * 1024 * 1024, Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 7 + i / 251) & 0xff);
  return bytes;
}

class RegistryBatchTest : public ::testing::Test {
 protected:
  XdgSandbox sandbox;
  Registry reg{platform::RegRoot::CurrentUser};
  void SetUp() override { ASSERT_TRUE(reg.createKey(kKey)); }
};

}  // namespace

TEST_F(RegistryBatchTest, ManyChangesReplaceTheFileOnceWhenTheOutermostBatchEnds) {
  const QByteArray before = SettingsFileBytes();
  ReplacementCounter replacements;
  {
    RegistryBatch outer;
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("V%1").arg(i), RegValue::dword(i)));
    {
      RegistryBatch inner;
      ASSERT_TRUE(reg.createKey(kKey + QStringLiteral("\\Sub")));
      ASSERT_TRUE(reg.setValue(kKey + QStringLiteral("\\Sub"), QStringLiteral("S"), RegValue::string(QStringLiteral("x"))));
      EXPECT_TRUE(inner.commit());
    }
    ASSERT_TRUE(reg.deleteValue(kKey, QStringLiteral("V0")));
    // Seen in this process at once, not yet written.
    EXPECT_EQ(reg.value(kKey, QStringLiteral("V299"))->toDWord(), 299u);
    EXPECT_FALSE(reg.value(kKey, QStringLiteral("V0")));
    EXPECT_EQ(replacements.count(), 0);
    EXPECT_EQ(SettingsFileBytes(), before);
    EXPECT_TRUE(outer.commit());
  }
  EXPECT_EQ(replacements.count(), 1);
  QString error;
  const auto ops = platform::parseRegText(SettingsFileBytes(), &error);
  ASSERT_TRUE(ops) << error.toStdString();
  int values = 0;
  for (const auto& op : *ops) values += op.kind == platform::RegOp::SetValue;
  EXPECT_EQ(values, 299 + 1);
  // Outside a batch every change is written at once, as before.
  ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("Single"), RegValue::dword(1)));
  EXPECT_EQ(replacements.count(), 2);
}

TEST_F(RegistryBatchTest, WhatAnotherProcessWroteDuringABatchIsKept) {
  const QString key = QStringLiteral("Software\\Quorvel Design\\Contention");
  ASSERT_TRUE(reg.createKey(key));
  RegistryBatch batch;
  ASSERT_TRUE(reg.setValue(key, QStringLiteral("Mine"), RegValue::dword(7)));
  QProcess writer;
  writer.setProcessEnvironment(QProcessEnvironment::systemEnvironment());  // the sandbox's XDG folders
  writer.start(QStringLiteral(VANTOR_BINARY_DIR "/bin/settings_writer"), {QStringLiteral("Theirs"), QStringLiteral("2")});
  ASSERT_TRUE(writer.waitForFinished(kEventCeilingMs));
  ASSERT_EQ(writer.exitCode(), 0) << writer.readAll().toStdString();
  // Read at once, with the change this process holds back on top.
  EXPECT_EQ(reg.valueNames(key), QStringList({"Theirs0", "Theirs1", "Mine"}));
  ASSERT_TRUE(batch.commit()) << batch.errorString().toStdString();
  QString error;
  const auto ops = platform::parseRegText(SettingsFileBytes(), &error);
  ASSERT_TRUE(ops) << error.toStdString();
  QStringList onDisk;
  for (const auto& op : *ops)
    if (op.kind == platform::RegOp::SetValue) onDisk << op.name;
  EXPECT_EQ(onDisk, QStringList({"Theirs0", "Theirs1", "Mine"}));
}

TEST_F(RegistryBatchTest, AFileThatCannotBeWrittenIsReportedAndTheHeldChangesDropped) {
  RegistryBatch batch;
  ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("Held"), RegValue::binary(QByteArray(8192, 'x'))));
  {
    // A full disk: the process's file size limit stops the write half-way.
    FileSizeLimit fullDisk(4096);
    ASSERT_TRUE(fullDisk.ok());
    EXPECT_FALSE(batch.commit());
  }
  EXPECT_TRUE(batch.errorString().contains(platform::registryFile(platform::RegRoot::CurrentUser)))
      << batch.errorString().toStdString();
  // The file holds the truth: the change that was never written is gone.
  EXPECT_FALSE(reg.value(kKey, QStringLiteral("Held")));
}

TEST_F(RegistryBatchTest, ValuesOfSeveralMegabytesGoThroughTheFileAsTheyCame) {
  const std::vector<std::pair<QString, RegValue>> values = {
      {QStringLiteral("Text"), RegValue::string(largeText())},
      {QStringLiteral("Bytes"), RegValue::binary(largeBytes())},
      {QStringLiteral("List"), RegValue::multiString({largeText().left(100000), QStringLiteral("second")})},
      // An unpaired surrogate: kept in the hex form.
      {QStringLiteral("Odd"), RegValue::string(largeText().left(100000) + QChar(0xd800))},
  };
  {
    RegistryBatch batch;
    for (const auto& [name, value] : values) ASSERT_TRUE(reg.setValue(kKey, name, value));
  }
  const QByteArray written = SettingsFileBytes();
  ASSERT_GT(written.size(), 16 * 1024 * 1024);
  // A fresh copy (a new file, as another process would write it) reads every value back.
  const QString file = platform::registryFile(platform::RegRoot::CurrentUser);
  ASSERT_TRUE(QFile::remove(file));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(written), written.size());
  }
  Registry reread;
  ASSERT_TRUE(reread.isValid()) << reread.errorString().toStdString();
  for (const auto& [name, value] : values) EXPECT_TRUE(*reread.value(kKey, name) == value) << name.toStdString();
  // Written again unchanged, the file is the same byte for byte.
  ASSERT_TRUE(reread.setValue(kKey, QStringLiteral("Text"), values.front().second));
  EXPECT_TRUE(SettingsFileBytes() == written);
}

TEST_F(RegistryBatchTest, AHexListWrappedOverTensOfThousandsOfLinesReadsBack) {
  // As the registry editor exports a long binary value: 25 bytes a line, each broken line
  // ending in "\".
  const QByteArray bytes = largeBytes().left(1024 * 1024);
  QByteArray text = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Quorvel Design\\Test]\r\n"
                    "\"Wrapped\"=hex:";
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    text += QByteArray::number(quint8(bytes[i]), 16).rightJustified(2, '0');
    if (i + 1 < bytes.size()) text += (i % 25 == 24) ? ",\\\r\n  " : ",";
  }
  text += "\r\n";
  ASSERT_TRUE(reg.merge(text)) << reg.errorString().toStdString();
  EXPECT_TRUE(*reg.value(kKey, QStringLiteral("Wrapped")) == RegValue::binary(bytes));
}

TEST(RegistryTextForm, EachKindOfValueHasTheFormTheFileHasAlwaysHad) {
  platform::RegKey key;
  key.setValue(QString(), RegValue::string(QStringLiteral("default")));
  key.setValue(QStringLiteral("Path \"q\""), RegValue::string(QStringLiteral("C:\\a\\\"b\" é")));
  key.setValue(QStringLiteral("Number"), RegValue::dword(0x1a2b));
  key.setValue(QStringLiteral("Bytes"), RegValue::binary(QByteArray("\x00\x0f\xff", 3)));
  key.setValue(QStringLiteral("None"), RegValue::binary(QByteArray()));
  key.setValue(QStringLiteral("Expand"), RegValue::expandString(QStringLiteral("%A%")));
  key.setValue(QStringLiteral("Lines"), RegValue::string(QStringLiteral("a\nb")));
  key.setValue(QStringLiteral("List"), RegValue::multiString({QStringLiteral("x")}));
  key.ensure({QStringLiteral("Sub")})->setValue(QStringLiteral("S"), RegValue::string(QString()));
  const QByteArray expected =
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_CURRENT_USER\\K]\n"
      "@=\"default\"\n"
      "\"Path \\\"q\\\"\"=\"C:\\\\a\\\\\\\"b\\\" \xc3\xa9\"\n"
      "\"Number\"=dword:00001a2b\n"
      "\"Bytes\"=hex:00,0f,ff\n"
      "\"None\"=hex:\n"
      "\"Expand\"=hex(2):25,00,41,00,25,00,00,00\n"
      "\"Lines\"=hex(1):61,00,0a,00,62,00,00,00\n"
      "\"List\"=hex(7):78,00,00,00,00,00\n"
      "\n"
      "[HKEY_CURRENT_USER\\K\\Sub]\n"
      "\"S\"=\"\"\n"
      "\n";
  EXPECT_EQ(platform::printRegText(key, QStringLiteral("HKEY_CURRENT_USER\\K")), expected);
}
