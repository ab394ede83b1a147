// Saving an editor's tag cache into an Ogg Vorbis file another program tagged: only the
// fields the cache gives another value replace their comments; vorbiscomment sees every
// other comment (other programs' names, both artists, the full date, the fields the editor
// never showed) as it was.
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include "support/editor_roundtrip.h"
#include "tags/MP3Object.h"

namespace {

struct CacheCase {
  const char* name;
  std::function<void(TMP3Object&)> fill;  // the editor's cache tag
  QStringList changed;                    // comment names allowed to differ
  QString date;                           // DATE afterwards
};

TEST(OggCommentSave, OnlyFieldsTheCacheChangesReplaceTheirComments) {
  const CacheCase cases[] = {
      {"a cache with only the new title",
       [](TMP3Object& t) { t.SetTitle(QStringLiteral("New Title")); },
       {"TITLE"},
       QStringLiteral("2010-05-06")},
      {"a cache holding every field as the editors show it, the title changed",
       [](TMP3Object& t) {
         t.SetTitle(QStringLiteral("New Title"));
         t.SetArtist(QStringLiteral("Artist A"));
         t.SetAlbum(QString::fromUtf8("Album été"));
         t.SetGenre(QStringLiteral("Rock"));
         t.SetRecordingYear(2010, true);
         t.SetPublisher(QStringLiteral("Label"));
         t.SetStudio(QStringLiteral("Berlin"));
         t.SetCopyright(QStringLiteral("2010 Somebody"));
       },
       {"TITLE"},
       QStringLiteral("2010-05-06")},
      {"another year keeps the month and day",
       [](TMP3Object& t) { t.SetRecordingYear(2012, true); },
       {"DATE"},
       QStringLiteral("2012-05-06")},
  };
  for (const CacheCase& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString ogg = roundtrip::copyFixture(roundtrip::vorbisMany, dir.path());
    const QJsonObject before = roundtrip::peerView(ogg);
    TMP3Object cache;
    c.fill(cache);
    const QString cacheFile = dir.filePath(QStringLiteral("song.ID32"));
    ASSERT_TRUE(cache.SaveID32(cacheFile));

    TMP3Object file;
    ASSERT_TRUE(file.LoadStreamInfo(ogg));
    ASSERT_TRUE(file.SaveOggComments(ogg, cacheFile, dir.filePath(QStringLiteral("song.tmp"))));

    const QJsonObject after = roundtrip::peerView(ogg);
    roundtrip::expectKeptExcept(before, after, c.changed, QString::fromLatin1(c.name));
    EXPECT_EQ(roundtrip::firstText(after, "DATE"), c.date);
    if (c.changed.contains(QStringLiteral("TITLE"))) {
      EXPECT_EQ(after.value("TITLE").toObject().value("text").toArray(), QJsonArray{"New Title"});
    }
  }
}

}  // namespace
