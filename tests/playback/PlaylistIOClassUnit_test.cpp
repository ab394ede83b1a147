#include <QStorageInfo>
#include <gtest/gtest.h>

#include "playback/PlaylistIOClassUnit.h"
#include "playlist_fixture.h"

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

}  // namespace
