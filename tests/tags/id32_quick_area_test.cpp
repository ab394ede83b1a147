// The quick load walks the frames that the blocks the file was read in hold where they lie,
// and takes the form of ID3v2.4 frame sizes from that walk where it can; everything else
// goes the general way. Tags whose walk ends at the tag's end, in padding or a few bytes
// short of it, pictures first, between the texts or last, frames and headers crossing the
// end of the block the tag's header came in, plain sizes from other taggers: the quick load
// of the file reads what the quick load of the same bytes from memory and the full load
// read, and leaves the file where the walk ended.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "id32_object_testing.h"
#include "id32_tag_builder.h"
#include "platform/read_file.h"
#include "support/mutagen_peer.h"
#include "support/qstring_print.h"
#include "tags/MP3Object.h"
#include "tags/id32_commentframe.h"
#include "tags/id32_textframe.h"

namespace {

using tagbuild::frame;
using tagbuild::latin1;

// What a load shows of a tag: whether it has one, its pictures, its errors, the form of its
// frame sizes, and the texts of every field the lists show.
QString shown(const TID32Object& tag, bool withErrors = true) {
  QString Text = QStringLiteral("tag %1, pictures %2, sizes %3\n")
                     .arg(tag.HasTag)
                     .arg(tag.PictureCount)
                     .arg(tag.SyncSafeFrameSizes ? "sync-safe" : "plain");
  for (const QString& Error : withErrors ? tag.LoadErrors : QStringList()) Text += QStringLiteral("error: ") + Error + QLatin1Char('\n');
  for (const QString& ID : tag.KnownFrameIDs) {
    if (const auto* F = dynamic_cast<const TTextFrame*>(tag.PeekFrame(ID)); F && F->Present)
      Text += ID + QLatin1Char('=') + F->Text + QLatin1Char('\n');
  }
  for (const auto& F : tag.List(QStringLiteral("TXXX"))) {
    const auto& User = static_cast<const TTXXXWXXXFrame&>(*F);
    Text += QStringLiteral("TXXX:") + User.Description + QLatin1Char('=') + User.Value + QLatin1Char('\n');
  }
  for (const auto& F : tag.List(QStringLiteral("COMM"))) {
    const auto& Comment = static_cast<const TCOMMFrame&>(*F);
    Text += QStringLiteral("COMM:") + Comment.Description + QLatin1Char('=') + Comment.Text + QLatin1Char('\n');
  }
  return Text;
}

QByteArray text(const char* id, const QString& value, bool v24) { return frame(id, latin1(value), v24); }
QByteArray picture(int size, bool v24) {
  return frame("APIC", QByteArray("\0image/png\0\x03\0", 13) + QByteArray(size, 'p'), v24);
}
// Frames of exactly `bytes` bytes (at least 11): texts of 110 bytes and one of the rest, every
// size below 128.
QByteArray upTo(int bytes, bool v24) {
  QByteArray frames;
  for (int i = 0; frames.size() + 121 <= bytes; ++i)
    frames += frame("TXXX", QByteArray(1, '\0') + QByteArray::number(1000 + i) + '\0' + QByteArray(94, 'v'), v24);
  return frames + text("TCOP", QString(bytes - frames.size() - 11, u'f'), v24);
}

// Where the quick load leaves the file.
enum Ends : qint64 {
  GaveUp = -1,        // the walk gave up: the whole tag was read, the place is another's
  AfterPadding = -2,  // after the header of the padding that follows the frames
  AtFramesEnd = -3,   // at the end of the frames, the tag's end or a few bytes short of it
};

struct Case {
  const char* name;
  QByteArray tag;  // header included
  qint64 after;    // the place in the file, or one of Ends
  // The full load reports a fault in a frame the quick load passes over.
  bool faultOnlyInFull = false;
};

std::vector<Case> cases() {
  // The block the tag's header is read in holds this much of the tag after the header.
  constexpr int InFirstBlock = 2048 - 10;
  const QByteArray title4 = text("TIT2", QStringLiteral("Title"), true);
  const QByteArray words4 = title4 + text("TPE1", QStringLiteral("Artist"), true) + text("TALB", QStringLiteral("Album"), true);
  const QByteArray words3 = text("TIT2", QStringLiteral("Title"), false) + text("TPE1", QStringLiteral("Artist"), false) +
                            text("TALB", QStringLiteral("Album"), false);
  // Other frames, so that no id is met twice.
  const QByteArray more4 = text("TCOM", QStringLiteral("Composer"), true) + text("TRCK", QStringLiteral("4"), true);
  const QByteArray others4 = text("TPE2", QStringLiteral("Band"), true) + text("TPOS", QStringLiteral("1"), true);
  const QByteArray longText4 = text("TCOM", QString(300, u'c'), true);  // sync-safe 00 00 02 2d
  // 200 bytes, plainly 00 00 00 c8: a top bit. 256 bytes, plainly 00 00 01 00: 128 sync-safe.
  const QByteArray topBitPlain = text("TCOM", QString(189, u'c'), false);
  const QByteArray evenPlain = text("TCOM", QString(255, u'e'), false);
  const QByteArray marker = frame("PRIV", QByteArray("VantorID\0", 9) + "plain", false);
  std::vector<Case> c;
  const auto add = [&](const char* name, int version, const QByteArray& frames, int padding, qint64 after,
                       quint8 flags = 0) {
    const qint64 end = 10 + frames.size();
    c.push_back({name, tagbuild::tag(version, frames, padding, flags),
                 after == AfterPadding ? end + 10 : after == AtFramesEnd ? end : after});
    return &c.back();
  };
  add("v2.4 ending at the tag's end", 4, words4, 0, AtFramesEnd);
  add("v2.4 ending in padding", 4, words4, 100, AfterPadding);
  add("v2.4 ending nine bytes short of the end", 4, words4, 9, AtFramesEnd);
  add("v2.4 ending ten bytes short of the end", 4, words4, 10, AfterPadding);
  add("v2.4 with five bytes of junk at the end", 4, words4 + "JUNK!", 0, 10 + words4.size());
  add("v2.4 of padding only", 4, {}, 50, AfterPadding);
  add("v2.4 with a picture first", 4, picture(3000, true) + words4, 500, AfterPadding);
  add("v2.4 with a picture between the texts", 4, more4 + picture(3000, true) + words4, 500, AfterPadding);
  add("v2.4 with a picture last, no padding", 4, words4 + picture(3000, true), 0, AtFramesEnd);
  add("v2.4 with a small picture last, no padding", 4, words4 + picture(20, true), 0, AtFramesEnd);
  add("v2.4 with a large picture last and padding", 4, words4 + picture(40000, true), 1000, AfterPadding);
  add("v2.4 with three pictures in three blocks", 4,
      more4 + picture(100, true) + words4 + picture(5000, true) + others4 + picture(3000, true), 200, AfterPadding);
  add("v2.4 with a picture ending where the block ends", 4,
      more4 + picture(InFirstBlock - 23 - more4.size(), true) + words4, 30, AfterPadding);
  add("v2.4 with a picture ending a byte past the block", 4,
      more4 + picture(InFirstBlock - 22 - more4.size(), true) + words4, 30, AfterPadding);
  add("v2.4 with a text crossing the block's end", 4, upTo(1900, true) + text("TIT2", QString(400, u't'), true), 20,
      AfterPadding);
  for (const int header : {InFirstBlock - 9, InFirstBlock - 4, InFirstBlock - 1})
    add("v2.4 with a frame header crossing the block's end", 4, upTo(header, true) + words4, 20, AfterPadding);
  add("v2.4 with a header ending where the block ends", 4, upTo(InFirstBlock - 10, true) + words4, 20, AfterPadding);
  add("v2.4 with a picture, then a text crossing the next block's end", 4,
      picture(5000, true) + upTo(2040, true) + text("TIT2", QString(400, u't'), true), 20, AfterPadding);
  add("v2.4 with a long text", 4, words4 + longText4, 50, AfterPadding);
  add("v2.4 with a long text and a picture", 4, longText4 + picture(3000, true) + words4, 0, AtFramesEnd);
  add("v2.4 unsynchronised, as flagged in its header", 4, words4 + picture(3000, true), 10, AfterPadding, 0x80);
  add("v2.4 of plain sizes, one with a top bit", 4, words3 + topBitPlain, 40, GaveUp);
  add("v2.4 of plain sizes, one of 256", 4, words3 + evenPlain + text("TRCK", QStringLiteral("7"), false), 40, GaveUp);
  add("v2.4 of plain sizes all below 128", 4, words3, 40, AfterPadding);
  {
    // Plain sizes that read sync-safe as other frames, of valid ids and sizes that fit: a
    // composer of 256 bytes read as 128 lands on a header its text holds, of an id no one
    // defines, whose size reaches past the album to the track. Read plainly, the walk meets
    // one frame more: the sizes are plain.
    const QByteArray inside = QByteArray(127, 'c') + "ZZZZ" + tagbuild::sizeBytes(134, true) + QByteArray(2, '\0');
    const QByteArray composer = frame("TCOM", QByteArray(1, '\0') + inside + QByteArray(256 - 1 - inside.size(), 'c'), false);
    add("v2.4 of plain sizes that read sync-safe as other frames", 4,
        composer + text("TALB", QStringLiteral("Album"), false) + text("TRCK", QStringLiteral("5"), false), 40,
        AfterPadding);
  }
  add("v2.4 marked as of plain sizes", 4, marker + words3 + topBitPlain, 40, GaveUp);
  add("v2.4 marked as of plain sizes, in the second block", 4, upTo(2100, false) + marker + words3, 40, GaveUp);
  add("v2.4 with a private frame of another owner", 4, frame("PRIV", QByteArray("other\0x", 7), true) + words4, 40,
      AfterPadding);
  add("v2.4 with a private frame without a NUL", 4, frame("PRIV", "VantorID", true) + words4, 40, AfterPadding)
      ->faultOnlyInFull = true;
  add("v2.4 with a frame larger than the tag", 4, words4 + QByteArray("TCON\0\0\x7f\x7f\0\0x", 11), 0, GaveUp);
  add("v2.4 with an invalid id after the texts", 4, words4 + frame("tit2", latin1("x"), true), 20, GaveUp);
  add("v2.4 with an invalid id after a picture", 4, words4 + picture(3000, true) + frame("tit2", latin1("x"), true), 20,
      GaveUp);
  // Ids the walk takes as one number: registered ones, and the others it must still check
  // byte by byte (and tell apart from padding) as the full load does.
  add("v2.4 with an id no one registered", 4, words4 + text("ZZZZ", QStringLiteral("z"), true) + more4, 20,
      AfterPadding);
  add("v2.4 with an id of a byte beyond ASCII", 4, words4 + frame("TIT\xB2", latin1("x"), true) + more4, 20, GaveUp);
  add("v2.4 with an id beginning with a NUL", 4,
      words4 + QByteArray("\0IT2", 4) + tagbuild::sizeBytes(2, true) + QByteArray(2, '\0') + latin1("x") + more4, 20,
      GaveUp);
  add("v2.3 with the year, day and time of the recording", 3,
      text("TYER", QStringLiteral("2001"), false) + text("TDAT", QStringLiteral("0304"), false) +
          text("TIME", QStringLiteral("1122"), false) + words3,
      20, AfterPadding);
  add("v2.3 with two titles and two years", 3,
      words3 + text("TYER", QStringLiteral("1999"), false) + text("TIT2", QStringLiteral("Other"), false) +
          text("TYER", QStringLiteral("2001"), false),
      20, AfterPadding);
  // The header's flags, read where the file's blocks hold them and from a stream.
  add("v2.3 flagged as experimental", 3, words3, 20, AfterPadding, 0x20);
  add("v2.4 flagged as followed by a footer", 4, words4, 20, AfterPadding, 0x10);
  add("v2.4 flagging an extended header it lacks", 4, words4, 20, GaveUp, 0x40);
  add("v2.3 with a picture between the texts", 3,
      text("TCOM", QStringLiteral("Composer"), false) + picture(3000, false) + words3, 1000, AfterPadding);
  add("v2.3 with a text crossing the block's end", 3,
      upTo(1900, false) + text("TIT2", QString(400, u't'), false), 20, AfterPadding);
  add("v2.3 with long texts and a picture last", 3, words3 + topBitPlain + picture(3000, false), 0, AtFramesEnd);
  return c;
}

// The case's file: the tag, then a little audio.
QString write(const QTemporaryDir& dir, const Case& c) {
  const QString path = dir.filePath(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')) + ".mp3");
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(c.tag + id32test::kMpegAudio);
  return path;
}

TEST(ID3QuickArea, QuickLoadOfTheFileReadsWhatTheFullLoadAndTheBytesInMemoryRead) {
  QTemporaryDir dir;
  TMP3Object listed;  // one object for the files in turn, as a list reads them
  listed.SetFolderRun(true);
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases()) {
      SCOPED_TRACE(c.name);
      const QString path = write(dir, c);
      const auto full = id32test::load(c.tag + id32test::kMpegAudio);
      const auto memory = id32test::load(c.tag + id32test::kMpegAudio, true);
      ASSERT_TRUE(full->HasTag);
      EXPECT_EQ(shown(*memory, !c.faultOnlyInFull), shown(*full, !c.faultOnlyInFull));

      // From the file through its blocks: those of the small reads, not stretched by any
      // announced range, so that frames cross their ends where the table says.
      platform::ReadFile file(path);
      ASSERT_TRUE(file.open());
      TID32Object quick;
      ASSERT_TRUE(quick.HasID3Marker(file));
      quick.QuickLoadFromStream(file, QStringLiteral("file.mp3"));
      EXPECT_EQ(shown(quick), shown(*memory));
      EXPECT_EQ(shown(quick, !c.faultOnlyInFull), shown(*full, !c.faultOnlyInFull));
      if (c.after != GaveUp) {
        EXPECT_EQ(file.pos(), c.after);
      }

      // Through the audio file object, whose blocks reach further.
      ASSERT_TRUE(listed.QuickLoadFromFile(path));
      TMP3Object whole;
      ASSERT_TRUE(whole.LoadFromFile(path));
      EXPECT_EQ(shown(*listed.ID3v2Tag, !c.faultOnlyInFull), shown(*whole.ID3v2Tag, !c.faultOnlyInFull));
    }
  }
}

// The tags of the listed files are mostly written by mutagen: ID3v2.3 and ID3v2.4, with a
// cover or without, padded as it pads them.
TEST(ID3QuickArea, QuickLoadOfMutagensTagsReadsWhatTheFullLoadReads) {
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
  static const char* const script = R"py(
import sys, json
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, COMM, TXXX, APIC
path, version, cover, long_text = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4] == "1"
tags = ID3()
tags.add(TIT2(encoding=3, text="Titel \u00e9"))
tags.add(TPE1(encoding=1, text="Artist"))
tags.add(TALB(encoding=0, text="Album"))
tags.add(TRCK(encoding=3, text="3/12"))
tags.add(COMM(encoding=1, lang="eng", desc="", text="c" * (300 if long_text else 20)))
tags.add(TXXX(encoding=3, desc="replaygain_track_gain", text="-7.1 dB"))
if cover:
    tags.add(APIC(encoding=0, mime="image/jpeg", type=3, desc="", data=b"\xff\xd8" + b"j" * cover))
tags.save(path, v2_version=version)
print(json.dumps({}))
)py";
  QTemporaryDir dir;
  TMP3Object listed;
  listed.SetFolderRun(true);
  for (const int version : {3, 4}) {
    for (const int cover : {0, 100, 30000}) {
      for (const bool longText : {false, true}) {
        SCOPED_TRACE(QStringLiteral("v2.%1, cover %2, long text %3").arg(version).arg(cover).arg(longText).toStdString());
        const QString path = dir.filePath(QStringLiteral("m%1_%2_%3.mp3").arg(version).arg(cover).arg(longText));
        {
          QFile file(path);
          ASSERT_TRUE(file.open(QIODevice::WriteOnly));
          file.write(id32test::kMpegAudio);
        }
        ASSERT_TRUE(peer::runMutagen(script, {path, QString::number(version), QString::number(cover),
                                              QString::number(int(longText))}));
        ASSERT_TRUE(listed.QuickLoadFromFile(path));
        TMP3Object whole;
        ASSERT_TRUE(whole.LoadFromFile(path));
        EXPECT_TRUE(listed.ID3v2Tag->LoadErrors.isEmpty());
        EXPECT_EQ(listed.ID3v2Tag->PictureCount, cover > 0 ? 1 : 0);
        EXPECT_EQ(shown(*listed.ID3v2Tag), shown(*whole.ID3v2Tag));
        EXPECT_EQ(listed.GetUnifiedTitle(), QStringLiteral("Titel \u00e9"));
      }
    }
  }
}

}  // namespace
