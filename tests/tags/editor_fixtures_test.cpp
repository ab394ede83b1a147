// The fixtures every saving editor is run over hold what those tests count on, as the
// independent readers see them: a regenerated fixture that lost a frame kind would let an
// editor drop that kind unnoticed.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTemporaryDir>

#include "support/editor_roundtrip.h"

namespace {

struct FixtureRow {
  QString file;
  QStringList keys;  // present in the peer's view
};

TEST(EditorFixtures, PeersSeeTheFramesTheRoundTripsCheck) {
  const QStringList shared = {"TALB", "TCON", "TRCK", "TPOS", "COMM::eng", "COMM::deu", "COMM:odd language:   ",
                              "USLT::eng", "USLT::fra", "WXXX:", "TXXX:replaygain_track_gain", "APIC:",
                              "POPM:other@example.org", "MCDI"};
  const FixtureRow rows[] = {
      {roundtrip::v23Many, shared + QStringList{"TIT2", "TPE1", "TYER", "TDAT", "IPLS"}},
      {roundtrip::v24Many, shared + QStringList{"TIT2", "TPE1", "TMOO", "TDRC", "TDTG"}},
      {roundtrip::v23V24Frames, shared + QStringList{"TIT2", "TPE1", "TYER", "TSOP", "TSOA", "TSOT", "TMOO", "TDRL",
                                                     "TDOR", "TORY", "TDEN", "TDTG", "TSST", "TPRO", "TIPL"}},
      {roundtrip::v24Cyrillic, {"TIT2", "TPE1", "TALB", "TRCK", "COMM::eng"}},
      {roundtrip::v24CyrillicID3v1, {"TIT2", "TPE1", "TALB", "TRCK", "COMM::eng"}},
      {roundtrip::v23BadId, {"TIT2", "TALB", "POPM:other@example.org"}},
      {roundtrip::v23Overrun, {"TIT2", "TALB", "POPM:other@example.org"}},
      {roundtrip::vorbisMany, {"TITLE", "ARTIST", "DATE", "ORGANIZATION", "LOCATION", "COPYRIGHT", "CUSTOMFIELD"}},
  };
  QTemporaryDir dir;
  for (const FixtureRow& row : rows) {
    const QJsonObject view = roundtrip::peerView(roundtrip::copyFixture(row.file, dir.path()));
    for (const QString& key : row.keys)
      EXPECT_TRUE(view.contains(key)) << row.file.toStdString() << " lacks " << key.toStdString();
    EXPECT_EQ(view.contains("(id3v1)"), row.file == roundtrip::v24CyrillicID3v1) << row.file.toStdString();
  }
  const QJsonObject v24 = roundtrip::peerView(roundtrip::fixturePath(roundtrip::v24Many));
  EXPECT_EQ(v24.value("TPE1").toObject().value("text").toArray().size(), 2);
  EXPECT_EQ(roundtrip::firstText(v24, "TRCK"), "5");
  for (const QString& v23 : {roundtrip::v23Many, roundtrip::v23V24Frames})
    EXPECT_EQ(roundtrip::peerView(roundtrip::fixturePath(v23)).value("(version)").toInt(), 3);
}

TEST(EditorFixtures, TheComparisonNamesWhatChanged) {
  QJsonObject before{{"TIT2", QJsonObject{{"text", QJsonArray{"a"}}}},
                     {"COMM::eng", QJsonObject{{"text", QJsonArray{"c"}}}}};
  QJsonObject after = before;
  after["TIT2"] = QJsonObject{{"text", QJsonArray{"b"}}};
  after.remove("COMM::eng");
  // The title is named, every comment is covered by its kind; nothing else differs.
  roundtrip::expectKeptExcept(before, after, {"TIT2", "COMM"}, "comparison");
  // Unnamed, the lost comment is reported.
  EXPECT_NONFATAL_FAILURE(roundtrip::expectKeptExcept(before, after, {"TIT2"}, "comparison"), "COMM::eng");
}

}  // namespace
