#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "core/ExternalMediaPlayer.h"
#include "settings_fixture.h"
#include "support/event_wait.h"

namespace {

const QString kAppPaths = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Winamp.exe");
const QString kPlayCommand = QStringLiteral("SOFTWARE\\Classes\\Winamp.File\\shell\\Play\\command");
const QString kUninstall = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Winamp");

TEST(RemoveCharacter, AdjacentOccurrencesLeaveOne) {
  const std::pair<const char*, const char*> cases[] = {
      {"\"C:\\a b\\x.exe\"", "C:\\a b\\x.exe"}, {"a\"\"b", "a\"b"}, {"\"\"\"\"", "\"\""}, {"", ""}, {"plain", "plain"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(RemoveCharacter(in, '"'), out) << in;
}

class ExternalPlayer : public SettingsTree {
 protected:
  platform::Registry machine{platform::RegRoot::LocalMachine};

  void SetValue(const QString& key, const QString& name, const QString& text) {
    ASSERT_TRUE(machine.createKey(key));
    ASSERT_TRUE(machine.setValue(key, name, platform::RegValue::string(text)));
  }

  // A stand-in player: writes its arguments, one a line after their count, and writes its
  // playlist file when asked (unless told to stay silent).
  QString FakePlayer(bool writesPlaylist) {
    const QString folder = sandbox.path() + "/player";
    QDir().mkpath(folder);
    const QString program = folder + "/fakeamp";
    QFile f(program);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n"
            "dir=$(dirname \"$0\")\n"
            "printf '%s\\n' \"$#\" \"$@\" > \"$dir/args.tmp\" && mv \"$dir/args.tmp\" \"$dir/args.txt\"\n");
    if (writesPlaylist) f.write("[ \"$1\" = --write-playlist ] && echo '#EXTM3U' > \"$dir/winamp.m3u\"\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    SetValue(kAppPaths, QString(), program);
    return folder;
  }

  static QStringList ArgumentsSeen(const QString& folder) {
    QFile f(folder + "/args.txt");
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }
};

TEST_F(ExternalPlayer, PathComesFromTheFirstKeyThatExists) {
  QString path;
  GetWinampPath(path);
  EXPECT_TRUE(path.isEmpty());
  EXPECT_EQ(dialogs.shown, QStringList{"Could not locate Winamp path"});

  SetValue(kUninstall, "UninstallString", "\"/opt/amp/amp\" \"/uninst\"");
  GetWinampPath(path);
  EXPECT_EQ(path, "/opt/amp/amp") << "the ten characters before the last one go";
  SetValue(kPlayCommand, QString(), "\"/opt/amp/amp\" \"%1\"");
  GetWinampPath(path);
  EXPECT_EQ(path, "/opt/amp/amp");
  SetValue(kAppPaths, QString(), "/usr/bin/amp");
  GetWinampPath(path);
  EXPECT_EQ(path, "/usr/bin/amp");
  EXPECT_EQ(dialogs.shown.size(), 1);
}

TEST_F(ExternalPlayer, FileIsHandedOverAsOneArgumentAndStartsThePlayer) {
  const QString folder = FakePlayer(false);
  const QString song = sandbox.path() + "/My \"best\" song; rm -rf x $(id).mp3";
  QFile f(song);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_EQ(FindWinampWindow(), 0);
  EnqueueToWinamp(song);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ArgumentsSeen(folder) == (QStringList{"1", song}); }, kEventCeilingMs));

  QFile::remove(folder + "/args.txt");
  EnqueueToWinamp(sandbox.path() + "/missing.mp3");
  QTest::qWait(200);
  EXPECT_TRUE(ArgumentsSeen(folder).isEmpty()) << "only existing files are handed over";
}

TEST_F(ExternalPlayer, PlaylistFileCountsOnlyWhenWrittenAfterTheRequest) {
  const QString folder = FakePlayer(true);
  QString path;
  GetWinampPlaylistFile(path);
  EXPECT_EQ(path, folder + "/winamp.m3u");
  EXPECT_EQ(ArgumentsSeen(folder), (QStringList{"1", "--write-playlist"}));

  EXPECT_TRUE(dialogs.shown.isEmpty());

  FakePlayer(false);  // the old playlist file stays, but nothing new is written
  GetWinampPlaylistFile(path);
  EXPECT_TRUE(path.isEmpty());
  // Said, naming the file that never came, rather than importing nothing without a word.
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains(folder + "/winamp.m3u")) << dialogs.shown[0].toStdString();
}

}  // namespace
