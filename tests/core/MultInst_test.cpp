#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/file_lock.h"
#include "support/file_bytes.h"
#include "support/file_mode.h"
#include "support/other_user.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "support/event_wait.h"

namespace {

// Starts the probe program with a private runtime folder, so the tests never meet a real
// running instance of the program.
class InstanceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(runtime.isValid()); }

  std::unique_ptr<QProcess> launch() { return launchWith(runtime.path()); }
  // With an empty runtime folder XDG_RUNTIME_DIR is unset; the temporary folder is `tmp`.
  // `arguments` go to the probe (see its "--folder-owner").
  std::unique_ptr<QProcess> launchWith(const QString& runtimeFolder, const QString& tmp = QString(),
                                       const QStringList& arguments = {}) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (runtimeFolder.isEmpty()) env.remove("XDG_RUNTIME_DIR");
    else env.insert("XDG_RUNTIME_DIR", runtimeFolder);
    if (!tmp.isEmpty()) env.insert("TMPDIR", tmp);
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(VANTOR_BINARY_DIR "/bin/instance_probe"), arguments);
    return p;
  }
  static QByteArray firstLine(QProcess& p) {
    while (!p.canReadLine())
      if (!p.waitForReadyRead(kEventCeilingMs)) return "<no answer>";
    return p.readLine().trimmed();
  }
  static void stop(QProcess& p) {
    p.write("quit\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(kEventCeilingMs));
    EXPECT_EQ(p.exitCode(), 0);
  }

  QTemporaryDir runtime;
};

TEST_F(InstanceTest, SecondStartHandsOverAndExitsZero) {
  auto first = launch();
  ASSERT_EQ(firstLine(*first), "first");

  auto second = launch();
  ASSERT_TRUE(second->waitForFinished(kEventCeilingMs));
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_EQ(second->readAllStandardOutput().trimmed(), "second");
  EXPECT_EQ(firstLine(*first), "activated") << "the running instance was asked to come forward";

  stop(*first);
  // With the first gone the name is free again.
  auto third = launch();
  EXPECT_EQ(firstLine(*third), "first");
  stop(*third);
}

TEST_F(InstanceTest, LockOfADeadInstanceIsTakenOver) {
  auto first = launch();
  ASSERT_EQ(firstLine(*first), "first");
  first->kill();
  ASSERT_TRUE(first->waitForFinished(kEventCeilingMs));

  auto next = launch();
  EXPECT_EQ(firstLine(*next), "first");
  stop(*next);
}

TEST_F(InstanceTest, SimultaneousStartsMakeExactlyOneRunningInstance) {
  std::vector<std::unique_ptr<QProcess>> starts;
  for (int i = 0; i < 4; ++i) starts.push_back(launch());
  int firsts = 0, seconds = 0;
  QProcess* running = nullptr;
  for (auto& p : starts) {
    const QByteArray line = firstLine(*p);
    if (line == "first") {
      ++firsts;
      running = p.get();
    } else if (line == "second") {
      ++seconds;
      ASSERT_TRUE(p->waitForFinished(kEventCeilingMs));
      EXPECT_EQ(p->exitCode(), 0);
    }
  }
  EXPECT_EQ(firsts, 1);
  EXPECT_EQ(seconds, 3);
  if (running) stop(*running);
}

// Without XDG_RUNTIME_DIR the guard's folder is private to the user: a per-user name in
// the temporary folder, created 0700, never a fixed name another user could create first.
TEST_F(InstanceTest, FallbackFolderIsPrivateToTheUser) {
  QTemporaryDir tmp;
  ASSERT_TRUE(setMode(tmp.path(), 01777));
  auto first = launchWith(QString(), tmp.path());
  ASSERT_EQ(firstLine(*first), "first");
  const QString folder = tmp.path() + QStringLiteral("/vantor2-%1").arg(::geteuid());
  EXPECT_EQ(modeOf(folder), 0700u);
  auto second = launchWith(QString(), tmp.path());
  ASSERT_TRUE(second->waitForFinished(kEventCeilingMs));
  EXPECT_EQ(second->readAllStandardOutput().trimmed(), "second");
  stop(*first);
}

// Another user who creates the fallback folder first (or a folder open to others) must
// neither keep the program from starting nor decide which start runs: the guard stands
// aside and says why, naming the folder. Only root can give a folder away; without root
// the probes are told that the folder's owner is another user.
TEST_F(InstanceTest, FolderOfAnotherUserOrOpenToOthersIsNotUsed) {
  QTemporaryDir tmp;
  const QString folder = tmp.path() + QStringLiteral("/vantor2-%1").arg(::geteuid());
  ASSERT_TRUE(QDir().mkdir(folder));
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* what;
    std::function<bool()> prepare;
    const char* reason;
    QStringList arguments;
  };
  const std::vector<Case> cases = {
      {"open to others", [&] { return setMode(folder, 0777); }, "open to other users", {}},
      {"another owner",
       [&] {
         return setMode(folder, 0700) &&
                (!root || ::chown(QFile::encodeName(folder).constData(), kUnprivilegedId, kUnprivilegedId) == 0);
       },
       "belongs to another user",
       root ? QStringList{} : QStringList{QStringLiteral("--folder-owner=%1").arg(::geteuid() + 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.prepare());
    auto one = launchWith(QString(), tmp.path(), c.arguments);
    auto two = launchWith(QString(), tmp.path(), c.arguments);
    EXPECT_EQ(firstLine(*one), "unguarded");
    const QByteArray reason = firstLine(*one);
    EXPECT_TRUE(reason.contains(c.reason)) << reason.toStdString();
    EXPECT_TRUE(reason.contains(QFile::encodeName(folder))) << reason.toStdString();
    EXPECT_EQ(firstLine(*two), "unguarded");
    stop(*one);
    stop(*two);
  }
}

// A folder at `base`/..., `length` characters long in all, made of components no longer
// than a file name may be; empty when `base` is already too long for it.
QString folderOfLength(const QString& base, int length) {
  QString path = base;
  while (path.size() < length) {
    int part = std::min(100, length - int(path.size()) - 1);
    if (length - int(path.size()) - 1 - part == 1) --part;  // leave room for "/x", not "/"
    if (part < 1) return QString();
    path += u'/' + QString(part, u'd');
  }
  return path.size() == length && QDir().mkpath(path) ? path : QString();
}

// A local socket's address holds 107 bytes; the guard's folder may be far longer (a deep
// temporary folder, a long XDG_RUNTIME_DIR). Whatever its length, a second start hands over
// to the running instance: both as XDG_RUNTIME_DIR and as the temporary folder holding the
// fallback folder, at lengths around that bound and far past it.
TEST_F(InstanceTest, SecondStartHandsOverWhateverTheFolderLength) {
  const int socketName = int(sizeof("/Quorvel.Vantor2.sock")) - 1;
  const int fallbackName = int(QStringLiteral("/vantor2-%1").arg(::geteuid()).size());
  const int base = int(runtime.path().size());
  int tried = 0;
  for (const bool asRuntime : {true, false}) {
    // The folder's lengths: plain ones, those that put the socket's path just below, at and
    // past the bound, and one past it whatever the length of the test's own folder.
    const int own = asRuntime ? socketName : fallbackName + socketName;
    std::vector<int> lengths = {60, 104 - own, 105 - own, 106 - own, 107 - own, 108 - own, 120, 160, 200, base + 160};
    for (const int length : lengths) {
      SCOPED_TRACE((asRuntime ? "XDG_RUNTIME_DIR of " : "TMPDIR of ") + std::to_string(length));
      const QString folder = folderOfLength(runtime.path() + QStringLiteral("/%1%2").arg(asRuntime).arg(length), length);
      if (folder.isEmpty()) continue;  // the test's own folder is longer already
      ASSERT_TRUE(setMode(folder, 0700));
      auto first = asRuntime ? launchWith(folder) : launchWith(QString(), folder);
      ASSERT_EQ(firstLine(*first), "first");
      auto second = asRuntime ? launchWith(folder) : launchWith(QString(), folder);
      const QByteArray role = firstLine(*second);
      EXPECT_EQ(role.toStdString(), "second") << firstLine(*second).toStdString();
      if (role == "second") {
        ASSERT_TRUE(second->waitForFinished(kEventCeilingMs));
        EXPECT_EQ(second->exitCode(), 0);
        EXPECT_EQ(firstLine(*first), "activated");
      } else {
        stop(*second);
      }
      stop(*first);
      ++tried;
    }
  }
  EXPECT_GE(tried, 2);
}

// A lock file with nothing in it (or that cannot be read) is no running instance.
TEST_F(InstanceTest, EmptyOrUnreadableLockFileIsTakenOver) {
  const QString lock = runtime.path() + QStringLiteral("/Quorvel.Vantor2.lock");
  for (unsigned mode : {0600u, 0000u}) {
    writeFile(lock, QByteArray());
    ASSERT_TRUE(setMode(lock, mode));
    auto first = launch();
    EXPECT_EQ(firstLine(*first), "first") << "mode " << mode;
    stop(*first);
  }
}

// A running instance that holds the name but never answers (hung) must not make a new
// start end silently with 0: after the bounded wait it starts normally.
TEST_F(InstanceTest, StartWithoutAnAnswerGoesOn) {
  platform::FileLock held(runtime.path() + QStringLiteral("/Quorvel.Vantor2.lock"));
  ASSERT_EQ(held.lock(std::chrono::milliseconds(0)), platform::FileLock::Result::Locked);
  auto start = launch();
  EXPECT_EQ(firstLine(*start), "unanswered");
  EXPECT_TRUE(firstLine(*start).contains("did not answer"));
  stop(*start);
}

}  // namespace
