// ID3v2.4 frame sizes are read as plain numbers when a walk so meets more frames, as other
// readers decide, counting the ids they know. A tag whose frames kept as stored hold copies
// of other frames can tip that choice for a tag written correctly: written, it would read
// back as other frames. Such a save is refused and says why; a save whose tag reads back is
// written as before.
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

#include "id32_object_testing.h"
#include "id32_tag_builder.h"
#include "mp3object_testing.h"
#include "support/mutagen_peer.h"
#include "support/qstring_print.h"
#include "support/scripted_dialogs.h"

namespace {

// How mutagen takes the frame sizes of the ID3v2.4 tag at the start of a file: true for
// sync-safe, as written, false for plain numbers.
bool mutagenReadsSyncSafeSizes(const QString& path) {
  static const char* const script = R"py(
import sys, json
from mutagen.id3._util import BitPaddedInt
from mutagen.id3._tags import determine_bpi
from mutagen.id3._frames import Frames
d = open(sys.argv[1], "rb").read()
size = BitPaddedInt(d[6:10])
print(json.dumps({"syncsafe": determine_bpi(d[10:10 + size], Frames) is BitPaddedInt}))
)py";
  const auto doc = peer::runMutagen(script, {path});
  return doc && doc->object()["syncsafe"].toBool();
}

// Found by fuzzing: TPOS and a year frame kept as stored, their bodies full of copies of
// frames. The copies a plain reading would meet have ids no one defines ("TPE0", "TCON" run
// into "TRK"), which readers do not count: the tag is written, mutagen takes its sizes as
// written, and it reads back as saved.
TEST(ID3AmbiguousSizes, CopiesOfFramesOfUndefinedIdsDoNotTipTheChoice) {
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
  QFile fixture(QStringLiteral(VANTOR_TEST_DATA "/tagged/frames_in_kept_bodies.id3"));
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  auto tag = id32test::load(fixture.readAll());
  ASSERT_TRUE(tag->HasTag);
  const QByteArray v24 = id32test::saved(*tag, true);
  ASSERT_FALSE(v24.isEmpty());
  QTemporaryDir dir;
  const QString path = dir.filePath("kept.mp3");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(v24 + id32test::kMpegAudio);
  }
  EXPECT_TRUE(mutagenReadsSyncSafeSizes(path));
  EXPECT_EQ(id32test::saved(*id32test::load(v24), true), v24);
  // In ID3v2.3 every size is plain: the tag is written, and reads back whole.
  const QByteArray v23 = id32test::saved(*tag, false);
  ASSERT_FALSE(v23.isEmpty());
  auto again = id32test::load(v23);
  EXPECT_TRUE(again->HasTag);
  EXPECT_EQ(id32test::saved(*again, false), v23);
}

// A frame of an id no one defines ("ZZZZ"), or of one that not every reader knows (the
// ID3v2.3 equalisation frame "EQUA", which mutagen does not), kept as stored, whose body
// holds another frame's header where a plain reading of the frame before it lands: readers
// count the ids they know, so the unknown frame is no frame to them, and the copy inside
// it tips their choice. Given a 200-byte title (sync-safe 00 00 01 48, plainly 328), the
// ID3v2.4 save would be read by mutagen as a 328-byte title and an album that is not
// there: it is refused, and the file stays as mutagen read it. As ID3v2.3, whose sizes are
// plain, the same tag is written and mutagen reads exactly the title set.
TEST(ID3AmbiguousSizes, AnUnknownFrameHoldingAFrameHeaderDoesNotCountAsAFrame) {
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
  // 118 bytes into the unknown frame's body: an album frame ending with the body.
  const QByteArray inside = QByteArray(118, 'x') + tagbuild::frame("TALB", tagbuild::latin1("Album!"), false);
  const QString longTitle(199, QLatin1Char('T'));
  const auto mutagenSees = [](const QString& path) {
    const auto doc = peer::runMutagen(peer::frameDumpScript, {path});
    return doc ? doc->object()["frames"].toObject() : QJsonObject();
  };
  QTemporaryDir dir;
  for (const char* unknown : {"ZZZZ", "EQUA"}) {
    for (const bool v24 : {true, false}) {
      SCOPED_TRACE(std::string(unknown) + (v24 ? ", saved as ID3v2.4" : ", saved as ID3v2.3"));
      const QByteArray original = tagbuild::tag(
          4, tagbuild::frame("TIT2", tagbuild::latin1("Song"), true) + tagbuild::frame(unknown, inside, true));
      const QString path = dir.filePath("song.mp3");
      {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(original + id32test::kMpegAudio);
      }
      const QJsonObject before = mutagenSees(path);
      ASSERT_EQ(before["TIT2"].toObject()["text"].toArray().at(0).toString(), QStringLiteral("Song"));
      ASSERT_FALSE(before.contains("TALB"));

      ScriptedDialogs dialogs;
      TMP3Object file(v24);
      file.LoadFromFile(path);
      EXPECT_EQ(file.GetTitle(), QStringLiteral("Song"));
      file.SetTitle(longTitle);
      const QString cache = dir.filePath("song.ID32");
      const bool saved = file.SaveID32(cache);
      EXPECT_EQ(saved, !v24);
      if (saved) {
        TMP3Object commit(v24);
        ASSERT_TRUE(commit.WriteLargerCachedTag(path, cache, commit.GetTagSizeOfFile(path),
                                                commit.GetTagSizeOfFile(cache), 64));
      } else {
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_TRUE(dialogs.shown[0].contains(QLatin1String("would not read back as written")))
            << dialogs.shown[0].toStdString();
      }
      const QJsonObject after = mutagenSees(path);
      EXPECT_EQ(after["TIT2"].toObject()["text"].toArray().at(0).toString(), v24 ? QStringLiteral("Song") : longTitle);
      EXPECT_FALSE(after.contains("TALB"));
    }
  }
}

}  // namespace
