// An ID3v2.3 tag carries only frames that version defines: the tagging time (TDTG), which
// every editor sets on save, exists in ID3v2.4 alone, so it is left out of an ID3v2.3 tag
// and written into an ID3v2.4 one. Checked with python3-mutagen.
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/mutagen_peer.h"
#include "tags/MP3Object.h"

namespace {

TEST(Id32V23Frames, TheTaggingTimeIsWrittenIntoID3v24TagsOnly) {
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
  QTemporaryDir dir;
  for (const bool v24 : {false, true}) {
    SCOPED_TRACE(v24 ? "ID3v2.4" : "ID3v2.3");
    const QString path = dir.filePath(v24 ? QStringLiteral("v24.tag") : QStringLiteral("v23.tag"));
    TMP3Object tag(v24);
    tag.SetTitle(QStringLiteral("Title"));
    tag.SetTaggingTimeToNow();
    ASSERT_TRUE(tag.SaveID32(path));
    const auto doc = peer::runMutagen(peer::frameDumpScript, {path});
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->object()["version"].toInt(), v24 ? 4 : 3);
    const QJsonObject frames = doc->object()["frames"].toObject();
    EXPECT_TRUE(frames.contains("TIT2"));
    EXPECT_EQ(frames.contains("TDTG"), v24);
  }
}

}  // namespace
