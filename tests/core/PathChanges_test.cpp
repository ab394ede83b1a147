// A batch of moved, renamed and deleted paths: which paths it concerns, and where they are now.
#include <gtest/gtest.h>

#include "core/PathChanges.h"
#include "support/qstring_print.h"

namespace {

TEST(PathChanges, FindsAPathByItsOwnChangeOrItsNearestFolders) {
  TPathChanges changes;
  changes.Add("/m/a.mp3", "/n/a.mp3");           // a file moved
  changes.Add("/m/album", "/m/Album (live)");     // a folder renamed
  changes.Add("/m/album/disc 2", "/x/disc 2");    // inside it, moved apart: the nearer change decides
  changes.Add("/m/gone.ogg");                     // deleted
  changes.Add("/m/old/", "/m/new/./");            // written unclean
  const struct {
    const char* path;
    bool found;
    const char* now;
  } cases[] = {
      {"/m/a.mp3", true, "/n/a.mp3"},
      {"/m/a.mp3x", false, ""},
      {"/m/album/01.mp3", true, "/m/Album (live)/01.mp3"},
      {"/m/album/disc 2/03.mp3", true, "/x/disc 2/03.mp3"},
      {"/m/album", true, "/m/Album (live)"},
      {"/m/albums/01.mp3", false, ""},  // a folder whose name only begins alike
      {"/m/gone.ogg", true, ""},
      {"/m/old/b.mp2", true, "/m/new/b.mp2"},
      {"/m/b.mp3", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    QString now = "untouched";
    EXPECT_EQ(changes.Find(QString::fromUtf8(c.path), &now), c.found);
    EXPECT_EQ(now, c.found ? QString::fromUtf8(c.now) : QString("untouched"));
  }
  EXPECT_EQ(changes.Count(), 5);
  EXPECT_EQ(changes.Changes().at(4).OldPath, "/m/old");
  EXPECT_EQ(changes.Changes().at(4).NewPath, "/m/new");
}

TEST(PathChanges, TheRootAndEmptyPathsAreNoChangeAndALaterChangeReplacesAnEarlierOne) {
  TPathChanges changes;
  changes.Add("/", "/elsewhere");
  changes.Add("", "/x");
  EXPECT_TRUE(changes.IsEmpty());
  EXPECT_FALSE(changes.Find("/m/a.mp3"));
  changes.Add("/m/a.mp3", "/n/a.mp3");
  changes.Add("/m/a.mp3");
  ASSERT_EQ(changes.Count(), 1);
  QString now = "x";
  EXPECT_TRUE(changes.Find("/m/a.mp3", &now));
  EXPECT_TRUE(now.isEmpty()) << "the later delete stands";
  EXPECT_TRUE(TPathChanges("/m/a.mp3", "/n/a.mp3").Find("/m/a.mp3"));
}

}  // namespace
