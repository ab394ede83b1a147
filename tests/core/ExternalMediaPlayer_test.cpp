#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>

#include "core/ExternalMediaPlayer.h"
#include "settings_fixture.h"
#include "support/event_wait.h"
#include "support/qstring_print.h"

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
    QByteArray script = "printf '%s\\n' \"$#\" \"$@\" > \"$dir/args.tmp\" && mv \"$dir/args.tmp\" \"$dir/args.txt\"\n";
    if (writesPlaylist) script += "[ \"$1\" = --write-playlist ] && echo '#EXTM3U' > \"$dir/winamp.m3u\"\n";
    return Player(script);
  }

  // The player set to a shell script of Body, run with $dir its folder; that folder.
  QString Player(const QByteArray& Body) {
    const QString folder = sandbox.path() + "/player";
    QDir().mkpath(folder);
    const QString program = folder + "/fakeamp";
    QFile f(program);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\ndir=$(dirname \"$0\")\n" + Body);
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

// A selection of 1,500 songs: with no player set one message says that none was handed over
// (a box came for each); with a player that cannot start, the same once; with a player, the
// files go in a few starts, each file once and in order, each start's names within the bound.
TEST_F(ExternalPlayer, ASelectionIsHandedOverInAFewStartsOrToldOnceWhyNot) {
  const QString songs = sandbox.path() + "/songs of a rather long folder name for the names to take room";
  ASSERT_TRUE(QDir().mkpath(songs));
  QStringList files;
  for (int i = 1; i <= 1500; ++i) {
    files << songs + QStringLiteral("/%1 - an artist - a title long enough to count.mp3").arg(i, 4, 10, QChar(u'0'));
    QFile f(files.last());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EnqueueToWinamp(files);
  ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.mid(0, 3).join('\n').toStdString();
  EXPECT_EQ(dialogs.shown[0].toStdString(), "None of the 1500 files was handed to the external player: Could not locate Winamp path");

  SetValue(kAppPaths, QString(), sandbox.path() + "/no such player");
  EnqueueToWinamp(files);
  ASSERT_EQ(dialogs.shown.size(), 2);
  EXPECT_TRUE(dialogs.shown[1].startsWith("None of the 1500 files was handed to the external player: The external player"))
      << dialogs.shown[1].toStdString();

  // Each start writes the names it was given into a file of its own.
  const QString folder = Player("printf '%s\\n' \"$@\" > \"$dir/tmp.$$\" && mv \"$dir/tmp.$$\" \"$dir/start.$$\"\n");
  EnqueueToWinamp(files);
  EXPECT_EQ(dialogs.shown.size(), 2) << dialogs.shown.last().toStdString();
  qsizetype bytes = 0;
  for (const QString& file : files) bytes += QFile::encodeName(file).size() + 1;
  QStringList handed;
  int starts = 0;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        handed.clear();
        const QStringList written = QDir(folder).entryList({"start.*"}, QDir::Files);
        starts = int(written.size());
        QList<QStringList> each;
        for (const QString& name : written) {
          QFile f(folder + u'/' + name);
          if (!f.open(QIODevice::ReadOnly)) return false;
          each << QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        }
        // In the order they were handed over: by their first file.
        std::sort(each.begin(), each.end(), [](const QStringList& a, const QStringList& b) { return a.value(0) < b.value(0); });
        for (const QStringList& one : each) {
          qsizetype given = 0;
          for (const QString& file : one) given += QFile::encodeName(file).size() + 1;
          EXPECT_LE(given, kEnqueueArgumentBytes);
          handed << one;
        }
        return handed.size() >= files.size();
      },
      kEventCeilingMs))
      << handed.size() << " of " << files.size() << " handed over";
  EXPECT_EQ(handed, files);
  EXPECT_GT(bytes, 2 * kEnqueueArgumentBytes) << "the selection needs more than two starts";
  EXPECT_LE(starts, int(bytes / kEnqueueArgumentBytes) + 2);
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
