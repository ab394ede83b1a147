// What the lists' quick load reads of a file whose compressed frames hold more data than
// the frames a list shows may unpack to: a frame whose packed data alone is more cannot be
// read within that budget, so its bytes are not even read from the file; the other fields
// show, the frame shows nothing (in the full load too), and mutagen reads the file. The
// bytes read are the process's own count of what it read (/proc/self/io).
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "id32_object_testing.h"
#include "id32_tag_builder.h"
#include "support/mutagen_peer.h"
#include "support/qstring_print.h"
#include "tags/MP3Object.h"
#include "tags/id32_compression.h"

namespace {

using namespace tagbuild;

// The bytes this process has read so far, by its own count.
qint64 bytesRead() {
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : io.readAll().split('\n'))
    if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
  return -1;
}

// Prints the length of each text frame's text as mutagen reads it.
const char* const textLengthsScript = R"(
import sys, json
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
print(json.dumps({f.FrameID: len(str(f)) for f in t.values()}))
)";

TEST(CompressedFrameReads, APackedFrameTooBigForTheTextsIsNotReadByTheListsLoad) {
  // A text of a megabyte that zlib cannot pack: its packed data is as big.
  QByteArray noise(1 << 20, '\0');
  for (char& c : noise) c = char(QRandomGenerator::global()->bounded(1, 256));
  const QByteArray packed = qCompress(latin1(QString::fromLatin1(noise))).sliced(4);
  ASSERT_GT(packed.size(), id32::TextUnpackBudget * 3 / 2);
  QTemporaryDir dir;
  for (const int version : {3, 4}) {
    SCOPED_TRACE(version);
    const bool v24 = version == 4;
    const QByteArray body = v24 ? sizeBytes(quint32(noise.size() + 1), true) + packed
                                : sizeBytes(quint32(noise.size() + 1), false) + packed;
    const QString path = dir.filePath(QStringLiteral("big%1.mp3").arg(version));
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(tag(version, frame("TIT2", latin1("Title"), v24) + frame("TALB", body, v24, 0, v24 ? 0x09 : 0x80) +
                                  frame("TPE1", latin1("Artist"), v24)) +
                 id32test::kMpegAudio);
    }
    const auto lengths = peer::runMutagen(textLengthsScript, {path});
    ASSERT_TRUE(lengths);
    EXPECT_EQ(lengths->object().value("TALB").toInt(), noise.size());

    TMP3Object quick;
    const qint64 before = bytesRead();
    ASSERT_GE(before, 0);
    ASSERT_TRUE(quick.QuickLoadFromFile(path));
    EXPECT_LT(bytesRead() - before, packed.size() / 4) << "the packed frame was read";
    EXPECT_EQ(quick.GetTitle(), QStringLiteral("Title"));
    EXPECT_EQ(quick.GetArtist(), QStringLiteral("Artist"));
    EXPECT_EQ(quick.GetAlbum().size(), 0);
    EXPECT_EQ(quick.ID3v2Tag->LoadErrors.size(), 1);

    TMP3Object full;
    ASSERT_TRUE(full.LoadFromFile(path));
    EXPECT_EQ(full.GetTitle(), QStringLiteral("Title"));
    EXPECT_EQ(full.GetArtist(), QStringLiteral("Artist"));
    EXPECT_EQ(full.GetAlbum().size(), 0);
    ASSERT_EQ(full.ID3v2Tag->KeptFrames.size(), 1u);
    EXPECT_EQ(full.ID3v2Tag->KeptFrames[0].FrameID, QStringLiteral("TALB"));
  }
}

}  // namespace
