// The settings files under damage, contention and other users: what a user's machine does
// to them (cut lines, other processes writing at once, read-only folders, full disks,
// texts UTF-8 cannot carry).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/registry.h"
#include "support/bounded_child.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/other_user.h"
#include "support/settings_file.h"
#include "support/xdg_sandbox.h"
#include "registry_test_key.h"
#include "support/event_wait.h"

using platform::Registry;
using platform::RegValue;

namespace {

const QString kContentionKey = QStringLiteral("Software\\Quorvel Design\\Contention");
const QByteArray kHeader = "Windows Registry Editor Version 5.00\n\n";

QString settingsFile() { return platform::registryFile(platform::RegRoot::CurrentUser); }

std::unique_ptr<QProcess> startWriter(const QStringList& args) {
  auto p = std::make_unique<QProcess>();
  p->setProcessEnvironment(QProcessEnvironment::systemEnvironment());  // the sandbox's XDG folders
  p->setProcessChannelMode(QProcess::ForwardedErrorChannel);  // standard output stays readable
  p->start(QStringLiteral(VANTOR_BINARY_DIR "/bin/settings_writer"), args);
  return p;
}

// The value of kKey called `name`, as the file on disk holds it.
std::optional<RegValue> valueOnDisk(const QString& name) {
  QString error;
  const auto ops = platform::parseRegText(readFileBytes(settingsFile()), &error);
  if (!ops) return std::nullopt;
  std::optional<RegValue> found;
  for (const auto& op : *ops)
    if (op.kind == platform::RegOp::SetValue && op.path.endsWith(kKey, Qt::CaseInsensitive) && op.name == name)
      found = op.value;
  return found;
}

}  // namespace

// One process writing settings in a tight loop must not keep another from writing: the
// waiting writer gets its turn at the next release, not after a growing back-off (during
// which the busy one writes on and on) that may end in a failure.
TEST(SettingsContention, TwoProcessesWritingAtOnceTakeTurns) {
  XdgSandbox sandbox;
  ASSERT_TRUE(Registry().createKey(kContentionKey));
  const QString stop = sandbox.path() + QStringLiteral("/stop");
  auto busy = startWriter({QStringLiteral("Busy"), QStringLiteral("20"), QStringLiteral("--until"), stop});
  ASSERT_TRUE(busy->waitForStarted(kEventCeilingMs));
  auto other = startWriter({QStringLiteral("Other"), QStringLiteral("40"), QStringLiteral("--watch"), QStringLiteral("Busy")});
  ASSERT_TRUE(other->waitForStarted(kEventCeilingMs));

  ASSERT_TRUE(other->waitForFinished(60000));
  writeFile(stop, "stop");
  ASSERT_TRUE(busy->waitForFinished(60000));
  EXPECT_EQ(other->exitCode(), 0);
  EXPECT_EQ(busy->exitCode(), 0);

  // Between two writes of the waiting process the busy one wrote only a few times (once,
  // when both run; more only when the waiting one was not scheduled at its turn). A busy
  // writer that could take the lock straight back would write hundreds of times.
  const QString report = QString::fromUtf8(other->readAllStandardOutput()).trimmed();
  ASSERT_TRUE(report.startsWith(QStringLiteral("overtaken "))) << report.toStdString();
  EXPECT_LE(report.mid(10).toInt(), 25) << report.toStdString();

  const QStringList names = Registry().valueNames(kContentionKey);
  EXPECT_EQ(names.size(), 60);
  EXPECT_TRUE(names.contains(QStringLiteral("Other39")));
  EXPECT_TRUE(names.contains(QStringLiteral("Busy19")));
}

// A change that cannot be written is reported with its real cause, never as another
// process's lock.
TEST(SettingsFailures, ReadOnlyFolderAndFullDiskAreNotReportedAsALock) {
  XdgSandbox sandbox(TemporaryDirOthersReach::templatePath());
  ASSERT_TRUE(Registry().createKey(kKey));
  const QString folder = QFileInfo(settingsFile()).path();
  // Readable for everybody, writable by nobody but its owner.
  for (QString p = folder; p.startsWith(sandbox.path()); p = QFileInfo(p).path()) ASSERT_TRUE(setMode(p, 0755));
  ASSERT_TRUE(setMode(folder, 0555) && setMode(settingsFile(), 0644));
  EXPECT_TRUE(runUnprivileged([] {
    Registry reg;
    if (!reg.keyExists(kKey)) return false;
    const bool written = reg.setValue(kKey, QStringLiteral("A"), RegValue::dword(1));
    const QString why = reg.errorString();
    std::fprintf(stderr, "read-only folder: %s\n", qPrintable(why));
    return !written && !why.contains(QStringLiteral("locked")) && why.contains(settingsFile());
  }));
  ASSERT_TRUE(setMode(folder, 0700));

  // A full disk: here the process's file size limit stops the write half-way.
  Registry reg;
  bool written = true;
  {
    FileSizeLimit fullDisk(4096);
    ASSERT_TRUE(fullDisk.ok());
    written = reg.setValue(kKey, QStringLiteral("Big"), RegValue::binary(QByteArray(8192, 'x')));
  }
  EXPECT_FALSE(written);
  EXPECT_FALSE(reg.errorString().contains(QStringLiteral("locked"))) << reg.errorString().toStdString();
  EXPECT_TRUE(reg.errorString().contains(settingsFile())) << reg.errorString().toStdString();
  EXPECT_FALSE(reg.value(kKey, QStringLiteral("Big")));
}

// A file cut short inside its last line must not read as a shorter, valid file; the
// message names the file and the line to fix.
TEST(SettingsDamage, CutLastLineIsReportedWithFileAndLine) {
  const std::vector<std::pair<QByteArray, int>> cases = {
      {kHeader + "[HKEY_CURRENT_USER\\A]\n\"Size\"=dword:0000000", 4},
      {kHeader + "[HKEY_CURRENT_USER\\A]\n\"Size\"=dword:0000000\n", 4},
      {kHeader + "[HKEY_CURRENT_USER\\A]\n\"Name\"=\"abc\"", 4},
      {kHeader + "[HKEY_CURRENT_USER\\A]\n\"Bytes\"=hex:01,0", 4},
  };
  for (const auto& [content, line] : cases) {
    XdgSandbox sandbox;
    writeFile(settingsFile(), content);
    Registry reg;
    EXPECT_FALSE(reg.isValid()) << content.constData();
    EXPECT_TRUE(reg.errorString().contains(settingsFile())) << reg.errorString().toStdString();
    EXPECT_TRUE(reg.errorString().contains(QStringLiteral("line %1").arg(line), Qt::CaseInsensitive))
        << reg.errorString().toStdString();
    EXPECT_EQ(readFileBytes(settingsFile()), content);
  }
}

// UTF-8 has no form for an unpaired UTF-16 surrogate. A value holding one is kept byte for
// byte; a name holding one is refused, so it can never be written as "?" and merge with
// another name.
TEST(SettingsDamage, UnpairedSurrogatesAreKeptOrRefusedNeverTurnedIntoQuestionMarks) {
  XdgSandbox sandbox;
  Registry reg;
  ASSERT_TRUE(reg.createKey(kKey));
  const QString lone = QStringLiteral("/home/user/") + QChar(char16_t(0xD800)) + QStringLiteral("/data/");
  ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("Data"), RegValue::string(lone)));
  EXPECT_EQ(valueOnDisk(QStringLiteral("Data")), RegValue::string(lone));
  EXPECT_EQ(valueOnDisk(QStringLiteral("Data"))->toText(), lone);

  ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("?"), RegValue::dword(1)));
  const QString loneName = QString(QChar(char16_t(0xDC00)));
  EXPECT_FALSE(reg.setValue(kKey, loneName, RegValue::dword(2)));
  EXPECT_FALSE(reg.replaceAllValues(kKey, {{loneName, RegValue::dword(2)}}));
  EXPECT_FALSE(reg.createKey(kKey + u'\\' + loneName));
  EXPECT_EQ(valueOnDisk(QStringLiteral("?")), RegValue::dword(1));
  EXPECT_EQ(reg.valueNames(kKey), QStringList({"Data", "?"}));
}

// The same from a file: a UTF-16 settings file (as an export from elsewhere may be) whose
// value holds an unpaired surrogate keeps it through a write back; one whose key or value
// name holds one is refused as damaged, not merged with another name.
TEST(SettingsDamage, UnpairedSurrogatesReadFromAUtf16FileAreKeptOrRefused) {
  const QString lone = QString(QChar(char16_t(0xD800)));
  const QString section = QStringLiteral("[HKEY_CURRENT_USER\\") + kKey + QStringLiteral("]\n");
  const QString header = QStringLiteral("Windows Registry Editor Version 5.00\n\n");
  {
    XdgSandbox sandbox;
    writeFile(settingsFile(), Utf16SettingsText(header + section + QStringLiteral("\"Data\"=\"/a") + lone + QStringLiteral("/b\"\n")));
    Registry reg;
    ASSERT_TRUE(reg.isValid()) << reg.errorString().toStdString();
    ASSERT_TRUE(reg.setValue(kKey, QStringLiteral("Other"), RegValue::dword(1)));  // written back
    EXPECT_EQ(valueOnDisk(QStringLiteral("Data")), RegValue::string(QStringLiteral("/a") + lone + QStringLiteral("/b")));
  }
  for (const QString& damaged : {section + u'"' + lone + QStringLiteral("\"=dword:00000001\n"),
                                 QStringLiteral("[HKEY_CURRENT_USER\\Software\\") + lone + QStringLiteral("]\n")}) {
    XdgSandbox sandbox;
    const QByteArray content = Utf16SettingsText(header + damaged);
    writeFile(settingsFile(), content);
    Registry reg;
    EXPECT_FALSE(reg.isValid());
    EXPECT_FALSE(reg.createKey(kKey));
    EXPECT_EQ(readFileBytes(settingsFile()), content);
  }
}

// A settings file that is no regular file is refused at once, with a message naming it,
// before anything is read: a pipe would keep every reader waiting for a writer, a device
// such as /dev/zero (a link to it in the file's place) would be read without end. The
// refused file is closed again, stays what it was, and no change is written over it. Each
// check runs in a child bounded in time and memory, so a reader that did wait or read on
// fails the check instead of the test run.
TEST(SettingsDamage, AFileThatIsAPipeOrADeviceIsRefusedBeforeAnythingIsRead) {
  const struct {
    const char* what;
    bool (*make)(const QString& file);
  } cases[] = {
      {"a pipe", [](const QString& file) { return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0; }},
      {"a link to /dev/zero", [](const QString& file) { return QFile::link(QStringLiteral("/dev/zero"), file); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    XdgSandbox sandbox;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsFile()).path()));
    ASSERT_TRUE(c.make(settingsFile()));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(settingsFile()).constData(), &before), 0);
    EXPECT_TRUE(runBounded([] {
      Registry reg;
      const bool valid = reg.isValid();
      const QString why = reg.errorString();
      const bool written = reg.createKey(kKey);
      // No descriptor of the process is left on the file.
      int left = 0;
      for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        left += QFileInfo(fd.symLinkTarget()) == QFileInfo(settingsFile()) ||
                fd.symLinkTarget() == QStringLiteral("/dev/zero");
      std::fprintf(stderr, "%s; %d left open\n", qPrintable(why), left);
      return !valid && why.contains(settingsFile()) && why.contains(QStringLiteral("not a regular file")) && !written &&
             left == 0;
    }));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(settingsFile()).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
  }
}

// After the new file is renamed into place, the folder itself is flushed, or a power cut
// may bring back the old file (or none). Checked on the system calls a writer makes.
TEST(SettingsDurability, FolderIsFlushedAfterTheRename) {
  XdgSandbox sandbox;
  ASSERT_TRUE(Registry().createKey(kContentionKey));
  const QString trace = sandbox.path() + QStringLiteral("/strace.txt");
  QProcess strace;
  strace.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
  strace.start(QStringLiteral("strace"), {QStringLiteral("-f"), QStringLiteral("-o"), trace, QStringLiteral("-e"),
                                          QStringLiteral("trace=openat,rename,renameat,renameat2,fsync,fdatasync"),
                                          QStringLiteral(VANTOR_BINARY_DIR "/bin/settings_writer"),
                                          QStringLiteral("Value"), QStringLiteral("1")});
  ASSERT_TRUE(strace.waitForStarted(kEventCeilingMs)) << "strace is needed (Debian package strace)";
  ASSERT_TRUE(strace.waitForFinished(60000));
  ASSERT_EQ(strace.exitCode(), 0) << strace.readAllStandardError().constData();

  const QString folder = QFileInfo(settingsFile()).path();
  const QStringList lines = QString::fromUtf8(readFileBytes(trace)).split(u'\n');
  QString folderFd;
  bool renamed = false, flushedAfterRename = false;
  const QRegularExpression openFolder(QStringLiteral("openat\\(AT_FDCWD, \"%1/?\", [^)]*O_DIRECTORY[^)]*\\) = (\\d+)")
                                          .arg(QRegularExpression::escape(folder)));
  for (const QString& line : lines) {
    if (line.contains(QStringLiteral("rename")) && line.contains(QStringLiteral("HKEY_CURRENT_USER.reg\""))) renamed = true;
    const auto m = openFolder.match(line);
    if (m.hasMatch()) folderFd = m.captured(1);
    if (renamed && !folderFd.isEmpty() && line.contains(QStringLiteral("fsync(%1)").arg(folderFd)))
      flushedAfterRename = true;
  }
  EXPECT_TRUE(renamed);
  EXPECT_TRUE(flushedAfterRename) << readFileBytes(trace).constData();
}
