/*
 * Checks how command line switches are recognised and when the trace file is written or left
 * alone. The fixture moves the state folder to a temporary one through XDG_STATE_HOME, so the
 * logging tests work on a trace of their own. In them a TLogClass is made with a flag that turns
 * it on, Start creates or empties the file, and Log appends a line. What ends up on disk is read
 * back and compared byte for byte.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/CommandLineSwitch.h"
#include "core/LogClassUnit.h"
#include "support/file_bytes.h"

namespace {

// Points the per-user state folder at a fresh temporary folder for one test.
class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    old = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir.path()));
    path = dir.path() + "/Vantor2/vt2log.txt";
  }
  void TearDown() override { qputenv("XDG_STATE_HOME", old); }
  QTemporaryDir dir;
  QByteArray old;
  QString path;
};

TEST(CommandLineSwitch, MatchesDashOrSlashInAnyCase) {
  struct Case { QStringList args; bool found; };
  const Case cases[] = {
      {{"Vantor2", "-LOG_STARTUP"}, true},
      {{"Vantor2", "/log_startup"}, true},
      {{"Vantor2", "x", "-Log_StartUp"}, true},
      {{"Vantor2", "LOG_STARTUP"}, false},      // no sign in front
      {{"Vantor2", "--LOG_STARTUP"}, false},
      {{"Vantor2", "-LOG_STARTUPX"}, false},
      {{"-LOG_STARTUP"}, false},                // the program's own name is no switch
      {{"Vantor2", "/"}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindCmdLineSwitch(c.args, "LOG_STARTUP"), c.found) << c.args.join(' ').toStdString();
}

TEST_F(TraceTest, WritesExactLinesWithTheSwitch) {
  // The second turn finds the file of the first still there and expects the same three lines, so
  // Start must empty it.
  for (const char* sw : {"-LOG_STARTUP", "/log_startup"}) {
    TLogClass log(FindCmdLineSwitch({"Vantor2", sw}, "LOG_STARTUP"));
    log.Start();
    log.Log("Application", "Initialize");
    TLogClass other(true);  // another object of the same run shares the file
    // Empty texts still give a line, and this object needs no Start of its own.
    other.Log("", "");
    EXPECT_EQ(readFileBytes(path),
              QByteArray("[Vantor2][General]Logfile created.\r\n"
                         "[Vantor2][Application]Initialize\r\n"
                         "[Vantor2][]\r\n"))
        << sw;
  }
}

TEST_F(TraceTest, WithoutTheSwitchNothingIsCreatedOrChanged) {
  TLogClass log(FindCmdLineSwitch({"Vantor2", "-CLR_PLS"}, "LOG_STARTUP"));
  log.Start();
  log.Log("Application", "Initialize");
  EXPECT_FALSE(QFile::exists(path));

  // The first half had no file to begin with. Now one exists, and a switched-off log must not
  // empty it either.
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/Vantor2"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("earlier run\r\n");
  f.close();
  log.Start();
  log.Log("Application", "Initialize");
  EXPECT_EQ(readFileBytes(path), QByteArray("earlier run\r\n"));
}

TEST_F(TraceTest, LogBeforeStartWritesNothing) {
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/Vantor2"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("earlier run\r\n");
  f.close();
  TLogClass log(true);
  log.Log("Application", "Initialize");
  EXPECT_EQ(readFileBytes(path), QByteArray("earlier run\r\n"));
}

TEST_F(TraceTest, NeverFollowsASymbolicLink) {
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/Vantor2"));
  const QString victim = dir.path() + "/victim.txt";
  QFile v(victim);
  ASSERT_TRUE(v.open(QIODevice::WriteOnly));
  v.write("keep me");
  v.close();
  ASSERT_TRUE(QFile::link(victim, path));
  TLogClass log(true);
  log.Start();
  log.Log("Application", "Initialize");
  EXPECT_EQ(readFileBytes(victim), QByteArray("keep me"));
}

// A trace file that is a second name of another file (a hard link) is refused as a
// symbolic link is: the other file is neither emptied nor written, at the start or later.
TEST_F(TraceTest, NeverWritesThroughAHardLink) {
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/Vantor2"));
  const QString victim = dir.path() + "/victim.txt";
  // The QFile closes when the lambda returns, so the seven bytes are written out before the hard
  // link is made.
  const auto writeVictim = [&] {
    QFile v(victim);
    return v.open(QIODevice::WriteOnly) && v.write("keep me") == 7;
  };
  ASSERT_TRUE(writeVictim());
  ASSERT_EQ(::link(QFile::encodeName(victim).constData(), QFile::encodeName(path).constData()), 0);
  TLogClass log(true);
  log.Start();
  log.Log("Application", "Initialize");
  EXPECT_EQ(readFileBytes(victim), QByteArray("keep me"));

  // Linked after the start: the lines stop there.
  ASSERT_TRUE(QFile::remove(path));
  // Removing path took away just one of the two names and left the victim intact, so Start can now
  // create a trace file of its own.
  log.Start();
  EXPECT_EQ(readFileBytes(path), QByteArray("[Vantor2][General]Logfile created.\r\n"));
  ASSERT_TRUE(QFile::remove(victim));
  // Now the trace itself gains a second name while the log is running. Start has already accepted
  // the file, so Log has to look again before it writes; otherwise its line would show up under
  // both names.
  ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(victim).constData()), 0);
  log.Log("Application", "Initialize");
  EXPECT_EQ(readFileBytes(victim), QByteArray("[Vantor2][General]Logfile created.\r\n"));
}

}  // namespace
