#include <QStorageInfo>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QUrl>
#include <memory>

#include "playback/BPLClassUnit.h"
#include "playback/M3UClassUnit.h"
#include "playback/PLSClassUnit.h"
#include "playback/PlaylistIOClassUnit.h"
#include "playback/PlaylistPath.h"
#include "playlist_fixture.h"
#include "support/playlist_peers.h"
#include "support/scripted_dialogs.h"

namespace {

TEST(PlaylistRelativePath, MakesPathsRelativeToThePlaylistFolder) {
  PlaylistFolder f;
  const QString base = f.path("lists/rock");
  struct Case {
    QString path;
    QString expected;
  } cases[] = {
      {f.path("lists/rock/a.mp3"), "a.mp3"},
      {f.path("lists/rock/live/1999/a.mp3"), "live/1999/a.mp3"},
      {f.path("lists/a.mp3"), "../a.mp3"},
      {f.path("music/x/a.mp3"), "../../music/x/a.mp3"},
      {f.path("lists/Rock/a.mp3"), "../Rock/a.mp3"},  // names differing in case are other folders
      {"relative/a.mp3", "relative/a.mp3"},
  };
  for (const Case& c : cases) EXPECT_EQ(TPlaylistIOClass::RelativePath(c.path, base), c.expected) << qPrintable(c.path);
}

TEST(PlaylistRelativePath, KeepsFullPathOnAnotherFileSystem) {
  PlaylistFolder f;
  if (QStorageInfo(f.root()).rootPath() == QStorageInfo("/proc").rootPath()) GTEST_SKIP() << "one file system only";
  EXPECT_EQ(TPlaylistIOClass::RelativePath("/proc/music/a.mp3", f.root()), "/proc/music/a.mp3");
}

TEST(PlaylistPaths, CleanPathDropsDotStepsAndDoubledSlashes) {
  const struct {
    const char *path, *clean;
  } cases[] = {
      {"/home/u/Playlists/../Music/x.mp3", "/home/u/Music/x.mp3"},
      {"/home/u/Playlists/./x.mp3", "/home/u/Playlists/x.mp3"},
      {"/home/u/Playlists/a/b/../../../Music//x.mp3", "/home/u/Music/x.mp3"},
      {"/../x.mp3", "/x.mp3"},
      {"/home/u/Music/x.mp3", "/home/u/Music/x.mp3"},
      {"/home/u/Music/..x.mp3", "/home/u/Music/..x.mp3"},  // a name that begins with dots is a name
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanPlaylistPath(c.path), c.clean) << c.path;
}

// What a user keeps beside the music: a playlist folder whose entries go up to the music
// folder. Every format's reader gives the file's own path, as the explorer names it.
TEST(PlaylistPaths, EveryReaderGivesTheCleanAbsolutePath) {
  PlaylistFolder f;
  const QString x = f.touch("Music/x.mp3");
  const QString y = f.touch("Music/Live/y.mp3");
  const QString missing = f.path("Music/gone.mp3");
  // As the entries stand in the files: relative with "..", "." and doubled slashes,
  // absolute with "..", and as a file address.
  const QStringList written{"../Music/x.mp3", "./../Music/Live/../Live/y.mp3", f.path("Playlists/../Music//gone.mp3"),
                            "file://" + f.path("Playlists/../Music/x.mp3")};
  const QStringList expected{x, y, missing, x};
  QByteArray m3u = "#EXTM3U\n", pls = "[playlist]\n",
             bpl = "<?xml version=\"1.0\"?>\n<WinampXML><playlist num_entries=\"4\">\n";
  for (int i = 0; i < written.size(); ++i) {
    m3u += "#EXTINF:10,Song\n" + written[i].toUtf8() + "\n";
    pls += "File" + QByteArray::number(i + 1) + "=" + written[i].toUtf8() + "\n";
    bpl += "<entry Playstring=\"" + (written[i].startsWith("file:") ? written[i] : "file:" + written[i]).toUtf8() +
           "\"/>\n";
  }
  bpl += "</playlist></WinampXML>\n";
  ScriptedDialogs dialogs;
  const std::pair<QString, std::unique_ptr<TPlaylistIOClass>> readers[] = {
      {f.write("Playlists/mix.m3u", m3u), std::make_unique<TM3UClass>()},
      {f.write("Playlists/mix.pls", pls), std::make_unique<TPLSClass>()},
      {f.write("Playlists/mix.bpl", bpl), std::make_unique<TBPLClass>()},
  };
  for (const auto& [file, reader] : readers) {
    ASSERT_TRUE(reader->LoadFromFile(file)) << qPrintable(file) << qPrintable(reader->ErrorText());
    EXPECT_EQ(pathsOf(*reader), expected) << qPrintable(file);
  }
  EXPECT_TRUE(dialogs.shown.isEmpty()) << qPrintable(dialogs.shown.join('\n'));
}

// Entries written as addresses, as other players write them, read as a player reads them
// (totem-pl-parser through python3-gi, each address made a path by GIO): "file://" with an
// empty host or "localhost", or "file:/" without a host part, in any case, %-escapes
// decoded. What names no file of this machine is left out, said in Skipped: an address of
// another scheme, and one that escapes a "/" (GIO gives no path for either), and one of
// another host, which GIO would read as a file here. A name that only begins with "file:"
// is a name.
TEST(PlaylistPaths, FileAddressesReadAsAPlayerReadsThem) {
  PlaylistFolder f;
  const QString x = f.touch("Music/x.mp3");
  const QString odd = f.touch("Music/\u00e6 \u00f8 #1 100%.mp3");
  const QString named = f.touch("Playlists/file: one.mp3");
  const QByteArray oddAddress = QUrl::toPercentEncoding(odd, "/");
  const struct {
    QByteArray written;
    QString path;  // empty: left out
  } cases[] = {
      {"file://localhost" + x.toUtf8(), x},
      {"FILE://LocalHost" + x.toUtf8(), x},
      {"file://" + x.toUtf8(), x},
      {"file://" + oddAddress, odd},
      {"file://localhost" + oddAddress, odd},
      // Without a host part, as RFC 8089 allows: never a name relative to the playlist.
      {"file:" + x.toUtf8(), x},
      {"File:" + oddAddress, odd},
      {"file: one.mp3", named},
      {"file://otherhost" + x.toUtf8(), QString()},
      {"http://example.com/x.mp3", QString()},
      {"file://" + f.path("Music").toUtf8() + "/a%2Fx.mp3", QString()},
  };
  QByteArray m3u = "#EXTM3U\n", pls = "[playlist]\n",
             bpl = "<?xml version=\"1.0\"?>\n<WinampXML><playlist num_entries=\"9\">\n";
  QStringList kept, skipped;
  int n = 0;
  for (const auto& c : cases) {
    m3u += "#EXTINF:10,Song\n" + c.written + "\n";
    pls += "File" + QByteArray::number(++n) + "=" + c.written + "\n";
    QByteArray playstring = c.written.startsWith("file: ") ? "file:" + c.written : c.written;
    bpl += "<entry Playstring=\"" + playstring.replace("&", "&amp;") + "\"/>\n";
    (c.path.isEmpty() ? skipped : kept) << (c.path.isEmpty() ? QString::fromUtf8(c.written) : c.path);
  }
  bpl += "</playlist></WinampXML>\n";
  const QString m3uFile = f.write("Playlists/mix.m3u", m3u);
  ScriptedDialogs dialogs;
  const std::pair<QString, std::unique_ptr<TPlaylistIOClass>> readers[] = {
      {m3uFile, std::make_unique<TM3UClass>()},
      {f.write("Playlists/mix.pls", pls), std::make_unique<TPLSClass>()},
      {f.write("Playlists/mix.bpl", bpl), std::make_unique<TBPLClass>()},
  };
  for (const auto& [file, reader] : readers) {
    ASSERT_TRUE(reader->LoadFromFile(file)) << qPrintable(file) << qPrintable(reader->ErrorText());
    EXPECT_EQ(pathsOf(*reader), kept) << qPrintable(file);
    EXPECT_EQ(reader->Skipped, skipped) << qPrintable(file);
  }
  EXPECT_TRUE(dialogs.shown.isEmpty()) << qPrintable(dialogs.shown.join('\n'));

  const QJsonArray read = peer::readWithPlayer(m3uFile);
  ASSERT_EQ(read.size(), qsizetype(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    if (cases[i].written.startsWith("file://otherhost")) continue;  // GIO takes it for a file here
    // That player takes an address without a host part for a name in the playlist's folder,
    // where no such file is; GIO itself reads it as the address of the file named.
    if (!cases[i].written.startsWith("file://") && cases[i].written.toLower().startsWith("file:/")) continue;
    EXPECT_EQ(read[qsizetype(i)].toArray()[0].toString(), cases[i].path) << cases[i].written.constData();
  }
}

// A ".." after a folder that is a link goes up from the link's target, as the file system
// goes: the entry keeps naming the file it reaches.
TEST(PlaylistPaths, AFolderLinkKeepsTheFileTheWrittenPathReaches) {
  PlaylistFolder f;
  const QString song = f.touch("disk/Music/x.mp3");
  QDir().mkpath(f.path("disk/Playlists"));
  ASSERT_TRUE(QFile::link(f.path("disk/Playlists"), f.path("Playlists")));
  const QString file = f.write("Playlists/mix.m3u", "../Music/x.mp3\n");
  TM3UClass m3u;
  ASSERT_TRUE(m3u.LoadFromFile(file));
  ASSERT_EQ(m3u.Entries.size(), 1u);
  EXPECT_EQ(QFileInfo(m3u.Entries[0].Path).canonicalFilePath(), QFileInfo(song).canonicalFilePath());
  EXPECT_FALSE(m3u.Entries[0].Path.contains("..")) << qPrintable(m3u.Entries[0].Path);
}

}  // namespace
