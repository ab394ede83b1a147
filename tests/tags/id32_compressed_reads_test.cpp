// What the lists' quick load reads of a file whose compressed texts hold more data than the
// frames a list shows may unpack to: a text whose packed data, with that of the compressed
// texts before it, is more cannot unpack within that budget, so its bytes are not even read
// from the file; the other fields show, that text shows nothing (in the full load too), and
// mutagen reads the file. The bytes read are the process's own count of what it read
// (/proc/self/io).
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "id32_object_testing.h"
#include "id32_tag_builder.h"
#include "support/mutagen_peer.h"
#include "support/process_io.h"
#include "support/qstring_print.h"
#include "tags/MP3Object.h"
#include "tags/id32_compression.h"

namespace {

using namespace tagbuild;

// Prints the length of each text frame's text as mutagen reads it.
const char* const textLengthsScript = R"(
import sys, json
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
print(json.dumps({f.FrameID: len(str(f)) for f in t.values()}))
)";

// A text of Size bytes that zlib can hardly pack: Latin-1 letters and signs at random, no
// blanks (a text shows without the blanks it ends in).
QByteArray noise(int Size) {
  QByteArray Text(Size, '\0');
  for (char& c : Text) {
    const int Drawn = QRandomGenerator::global()->bounded(0x21, 0x21 + 94 + 95);
    c = char(Drawn < 0x21 + 94 ? Drawn : Drawn - 94 - 0x21 + 0xA1);
  }
  return Text;
}

// A compressed text frame of Text, its unpacked size stated.
QByteArray packedFrame(const char* ID, const QByteArray& Text, bool V24) {
  const QByteArray Data = latin1(QString::fromLatin1(Text));
  return frame(ID, sizeBytes(quint32(Data.size()), V24) + qCompress(Data).sliced(4), V24, 0, V24 ? 0x09 : 0x80);
}

TEST(CompressedFrameReads, PackedTextsTooBigForTheirBudgetAreNotReadByTheListsLoad) {
  const qint64 Budget = id32::TextUnpackBudget;
  const struct {
    const char* Name;
    int Album, Composer;  // the sizes of the two compressed texts (0: none)
    bool AlbumShown;
  } Cases[] = {
      // Alone more than the texts may unpack to.
      {"one text", int(Budget * 8), 0, false},
      // Within it alone, but not with the one before it: the first is read and shown.
      {"two texts", int(Budget * 3 / 4), int(Budget * 3 / 4), true},
  };
  QTemporaryDir Dir;
  for (const auto& Case : Cases) {
    for (const int Version : {3, 4}) {
      SCOPED_TRACE(std::string(Case.Name) + ", ID3v2." + std::to_string(Version));
      const bool V24 = Version == 4;
      const QByteArray Album = noise(Case.Album), Composer = noise(Case.Composer);
      const QByteArray AlbumFrame = packedFrame("TALB", Album, V24);
      const QByteArray ComposerFrame = Case.Composer ? packedFrame("TCOM", Composer, V24) : QByteArray();
      const QByteArray Frames =
          frame("TIT2", latin1("Title"), V24) + AlbumFrame + ComposerFrame + frame("TPE1", latin1("Artist"), V24);
      const QString Path = Dir.filePath(QStringLiteral("%1%2.mp3").arg(Case.Composer ? "two" : "one").arg(Version));
      {
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(tag(Version, Frames) + id32test::kMpegAudio);
      }
      // What mutagen reads: every text whole.
      const auto Lengths = peer::runMutagen(textLengthsScript, {Path});
      ASSERT_TRUE(Lengths);
      EXPECT_EQ(Lengths->object().value("TALB").toInt(), Case.Album);
      if (Case.Composer) {
        EXPECT_EQ(Lengths->object().value("TCOM").toInt(), Case.Composer);
      }

      // The list's load reads what it shows, and not the text it cannot.
      const qint64 Unread = (Case.Composer ? ComposerFrame : AlbumFrame).size();
      TMP3Object Quick;
      const qint64 Before = bytesReadByThisProcess();
      ASSERT_GE(Before, 0);
      ASSERT_TRUE(Quick.QuickLoadFromFile(Path));
      const qint64 Read = bytesReadByThisProcess() - Before;
      EXPECT_LT(Read, Frames.size() - Unread + 16384) << "a text past the budget was read";
      // The full load reads them all, and shows the same.
      TMP3Object Full;
      ASSERT_TRUE(Full.LoadFromFile(Path));
      for (const TMP3Object* Loaded : {&Quick, &Full}) {
        EXPECT_EQ(Loaded->GetTitle(), QStringLiteral("Title"));
        EXPECT_EQ(Loaded->GetArtist(), QStringLiteral("Artist"));
        EXPECT_TRUE(Loaded->GetAlbum() == (Case.AlbumShown ? QString::fromLatin1(Album) : QString()));
        EXPECT_TRUE(Loaded->GetComposer().isEmpty());
        EXPECT_EQ(Loaded->ID3v2Tag->LoadErrors.size(), 1);
      }
      ASSERT_EQ(Full.ID3v2Tag->KeptFrames.size(), 1u);
      EXPECT_EQ(Full.ID3v2Tag->KeptFrames[0].FrameID, QLatin1String(Case.Composer ? "TCOM" : "TALB"));
    }
  }
}

}  // namespace
