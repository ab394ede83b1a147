// The ID3v2 tag object: how tags are walked and read, and how they are written.
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

#include "id32_object_testing.h"
#include "id32_tag_builder.h"
#include "tags/id32_attachedpicture.h"
#include "tags/id32_class.h"
#include "tags/id32_commentframe.h"
#include "tags/id32_compression.h"
#include "tags/id32_functions.h"
#include "tags/id32_private.h"
#include "tags/id32_textframe.h"

using namespace tagbuild;

namespace {

using id32test::load;

using id32test::text;

// Keeps the order of KeptFrames, so a comparison with an expected list checks the order as well as
// the ids.
QStringList keptIDs(const TID32Object& tag) {
  QStringList ids;
  for (const auto& k : tag.KeptFrames) ids << k.FrameID;
  return ids;
}

// Long enough for plain and sync-safe sizes to differ. With its encoding byte the frame body is
// 201 bytes: c9 as a plain size, 01 49 as a sync-safe one (1 * 128 + 73). Below 128 the two forms
// are the same and a mix-up would pass unseen.
const QString longPlainTitle = QString(200, 'x');

TEST(Id32Object, ReadsTagsOfEveryShape) {
  // The last argument of frame picks the size form: false for plain, true for sync-safe.
  const QByteArray title = frame("TIT2", latin1("Song"), false);
  const QByteArray title4 = frame("TIT2", latin1("Song"), true);
  const QByteArray album3 = frame("TALB", latin1("Album"), false);
  const QByteArray album4 = frame("TALB", latin1("Album"), true);
  // Text that looks like a frame: only a reader that steps into a body would see it.
  const QByteArray decoy = frame("TIT2", latin1("Decoy"), false);
  struct Case {
    const char* name;
    QByteArray tag;
    // The keys are pointers and compare by address, not by text. That is enough here because the
    // map is just walked, never searched for an id.
    std::map<const char*, QString> texts;
    // The defaults make the strict case the short one: a row that names no kept frames and no
    // errors demands that there are none. A text of "<absent>" in a row says that the slot must
    // not have been filled.
    QStringList kept = {};
    int errors = 0;
  };
  // In the unsynchronisation rows the body 00ff00e3 is encoding byte 0 and then ff 00 e3; the zero
  // after ff is dropped, leaving the two characters ff e3. The ID3v2.3 row states size 3 for those
  // 4 stored bytes, as sizes there count the bytes after undoing. In the grouping row, 07 is the
  // group byte and 00000005 the data length, one encoding byte plus "Song". Nearly every row puts
  // an album behind the frame under test, which is found only if that frame was stepped over
  // exactly.
  const Case cases[] = {
      {"stops at zero padding", tag(3, title, 200), {{"TIT2", "Song"}}},
      {"padding with bytes after its start", tag(3, title + QByteArray(11, '\0') + "TALB junk"), {{"TIT2", "Song"}}},
      {"ID3v2.3 sizes are plain", tag(3, frame("TIT2", latin1(longPlainTitle), false) + album3),
       {{"TIT2", longPlainTitle}, {"TALB", "Album"}}},
      {"ID3v2.4 sizes are sync-safe", tag(4, frame("TIT2", latin1(longPlainTitle), true) + album4),
       {{"TIT2", longPlainTitle}, {"TALB", "Album"}}},
      {"ID3v2.4 with the plain-size marker first",
       tag(4, frame("PRIV", QByteArray("VantorID\0x", 10), false) + frame("TIT2", latin1(longPlainTitle), false) +
                  frame("TALB", latin1("Album"), false)),
       {{"TIT2", longPlainTitle}, {"TALB", "Album"}}},
      {"ID3v2.4 with the marker after another private frame",
       tag(4, frame("PRIV", QByteArray("other\0x", 7), true) + frame("PRIV", QByteArray("VantorID\0x", 10), true) +
                  frame("TIT2", latin1(longPlainTitle), true)),
       {{"TIT2", longPlainTitle}}},
      {"ID3v2.3 whole-tag unsynchronisation",
       tag(3, QByteArray("TIT2") + sizeBytes(3, false) + QByteArray::fromHex("0000" "00ff00e3") + album3, 0, 0x80),
       {{"TIT2", QString::fromLatin1("\xff\xe3")}, {"TALB", "Album"}}},
      {"ID3v2.4 frame unsynchronisation",
       tag(4, frame("TIT2", QByteArray::fromHex("00ff00e3"), true, 0, 0x02) + album4),
       {{"TIT2", QString::fromLatin1("\xff\xe3")}, {"TALB", "Album"}}},
      {"ID3v2.4 tag unsynchronisation", tag(4, frame("TIT2", QByteArray::fromHex("00ff00e3"), true) + album4, 0, 0x80),
       {{"TIT2", QString::fromLatin1("\xff\xe3")}, {"TALB", "Album"}}},
      {"ID3v2.4 grouping byte and data length",
       tag(4, frame("TIT2", QByteArray::fromHex("07" "00000005") + latin1("Song"), true, 0, 0x41) + album4),
       {{"TIT2", "Song"}, {"TALB", "Album"}}},
      {"ID3v2.3 extended header", tag(3, QByteArray::fromHex("00000006" "000000000000") + title, 0, 0x40),
       {{"TIT2", "Song"}}},
      {"ID3v2.4 extended header", tag(4, QByteArray::fromHex("00000006" "0100") + title4, 0, 0x40),
       {{"TIT2", "Song"}}},
      {"frame without a slot between two", tag(3, title + frame("TDAT", latin1("1705"), false) + album3),
       {{"TIT2", "Song"}, {"TALB", "Album"}}, {"TDAT"}},
      {"unknown frame holding frame-like text", tag(3, frame("XSTR", decoy, false) + album3),
       {{"TIT2", "<absent>"}, {"TALB", "Album"}}, {"XSTR"}},
      {"year of ID3v2.3", tag(3, frame("TYER", latin1("1999"), false)), {{"TDRC", "1999"}}},
      {"repeated text frame keeps both values", tag(3, title + frame("TIT2", latin1("Other"), false)),
       {{"TIT2", QString("Song") + QChar(0) + "Other"}}},
      {"compressed frame of ID3v2.3", tag(3, frame("TIT2", qCompress(latin1("Zip")), false, 0, 0x80) + album3),
       {{"TIT2", "Zip"}, {"TALB", "Album"}}},
      {"compressed frame of ID3v2.4 with its data length",
       tag(4, frame("TIT2", sizeBytes(4, true) + qCompress(latin1("Zip")).sliced(4), true, 0, 0x09) + album4),
       {{"TIT2", "Zip"}, {"TALB", "Album"}}},
      // Other readers unpack the stream whatever size the frame states for it.
      {"compressed frame whose stated size is too small",
       tag(4, frame("TIT2", sizeBytes(1, true) + qCompress(latin1("Zip")).sliced(4), true, 0, 0x09) + album4),
       {{"TIT2", "Zip"}, {"TALB", "Album"}}},
      {"compressed frame of ID3v2.3 whose stated size is too small",
       tag(3, frame("TIT2", sizeBytes(2, false) + qCompress(latin1("Zip")).sliced(4), false, 0, 0x80) + album3),
       {{"TIT2", "Zip"}, {"TALB", "Album"}}},
      {"compressed frame that does not unpack kept as stored",
       tag(3, frame("TIT2", sizeBytes(4, false) + latin1("Zip"), false, 0, 0x80) + album3),
       {{"TIT2", "<absent>"}, {"TALB", "Album"}}, {"TIT2"}, 1},
      {"encrypted frame kept as stored", tag(3, frame("TIT2", "\x05" + latin1("Zip"), false, 0, 0x40) + album3),
       {{"TIT2", "<absent>"}, {"TALB", "Album"}}, {"TIT2"}},
      {"text in an unknown encoding kept as stored", tag(3, frame("TIT2", QByteArray::fromHex("0941"), false) + album3),
       {{"TIT2", "<absent>"}, {"TALB", "Album"}}, {"TIT2"}, 1},
      {"lower-case id is no frame id", tag(3, frame("tit2", latin1("x"), false) + album3),
       {{"TIT2", "<absent>"}, {"TALB", "Album"}}, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto loaded = load(c.tag);
    const TID32Object& tag = *loaded;
    // Holds for the rows with damaged frames too: a frame that cannot be read costs an error, not
    // the tag.
    EXPECT_TRUE(tag.HasTag);
    for (const auto& [id, expected] : c.texts) EXPECT_EQ(text(tag, id), expected) << id;
    EXPECT_EQ(keptIDs(tag), c.kept);
    EXPECT_EQ(tag.LoadErrors.size(), c.errors) << tag.LoadErrors.join("\n").toStdString();
  }
}

TEST(Id32Object, ListsKeepEveryOccurrenceInFileOrder) {
  // Explicit lengths are needed because the bodies contain zero bytes. Here 9 is the encoding
  // byte, "eng", "A", its zero and "one".
  const QByteArray comm1 = frame("COMM", QByteArray("\0engA\0one", 9), false);
  const QByteArray comm2 = frame("COMM", QByteArray("\0engB\0two", 9), false);
  const QByteArray rva1 = frame("RVA2", QByteArray("track\0\x01\x00\x10\x00", 10), false);
  const QByteArray rva2 = frame("RVA2", QByteArray("album\0\x01\x00\x20\x00", 10), false);
  // The builder needs its namespace here: the variable being declared is already in scope in its
  // own initialiser and hides the function of the same name.
  const auto tag = load(tagbuild::tag(3, comm1 + rva1 + comm2 + rva2));
  ASSERT_EQ(tag->List("COMM").size(), 2u);
  EXPECT_EQ(tag->ListItem<TCOMMFrame>("COMM", 1)->Text, "two");
  EXPECT_EQ(tag->List("RVA2").size(), 2u);
  // The result is an index into the COMM list, and the description is matched with its case; -1
  // means none matched.
  EXPECT_EQ(tag->FindCOMM("B"), 1);
  EXPECT_EQ(tag->FindCOMM("b"), -1);
}

TEST(Id32Object, QuickLoadCountsPicturesAndReadsOnlyWhatListsShow) {
  // In ID3v2.3 the frame size counts the bytes before unsynchronisation.
  const QByteArray unsynchronisedTitle =
      QByteArray("TIT2") + sizeBytes(3, false) + QByteArray::fromHex("0000" "00ff00e3");
  const QByteArray picture = frame("APIC", QByteArray("\0image/png\0\x03\0PNGDATA", 21), false);
  // Pictures stand between the other frames, so a quick load that skips a picture by a wrong
  // length would lose what follows. USLT is the second frame it must pass over.
  const QByteArray frames = picture + frame("USLT", QByteArray("\0engd\0la la", 11), false) + picture +
                            unsynchronisedTitle + picture +
                            frame("TXXX", QByteArray("\0Mood\0Calm", 10), false);
  // Flag 0x80 marks the whole tag as unsynchronised, so the sizes of the skipped frames have to be
  // followed with that in mind as well.
  const QByteArray bytes = tag(3, frames, 0, 0x80);
  const auto quick = load(bytes, true);
  // Pictures are counted although none is stored, which is why the list below is empty while the
  // count is 3.
  EXPECT_EQ(quick->PictureCount, 3);
  EXPECT_TRUE(quick->List("APIC").empty());
  EXPECT_TRUE(quick->List("USLT").empty());
  EXPECT_EQ(text(*quick, "TIT2"), QString::fromLatin1("\xff\xe3")) << "unsynchronisation undone here too";
  EXPECT_EQ(quick->FindTXXX("Mood"), 0);

  QBuffer out;
  out.open(QIODevice::WriteOnly);
  EXPECT_FALSE(quick->SaveToStream(out, true)) << "a quick load would lose the pictures";
  // The refusal has to come before the first byte, or a caller saving over a file would be left
  // with part of a tag.
  EXPECT_TRUE(out.data().isEmpty());

  const auto full = load(bytes);
  EXPECT_EQ(full->PictureCount, 3);
  EXPECT_EQ(full->List("APIC").size(), 3u);
  EXPECT_EQ(full->List("USLT").size(), 1u);
}

TEST(Id32Object, MeasuresTheTagOfAFile) {
  const QByteArray frames = frame("TIT2", latin1("Song"), true);
  // The footer has the header's fields under the reversed id 3DI. Its size, 15, is the one frame:
  // 10 bytes of header, the encoding byte and "Song".
  const QByteArray footer = QByteArray("3DI\x04\0\x10", 6) + sizeBytes(15, true);
  struct Case {
    const char* name;
    QByteArray bytes;
    qint64 total;
  };
  // The totals count the 10-byte header, the frames and then the footer or the padding, but not
  // the audio: 35 for the first row and 125 for the second. A file without a tag gives -1 rather
  // than 0.
  const Case cases[] = {
      {"ID3v2.4 with footer", tag(4, frames, 0, 0x10) + footer + "audio", 10 + 15 + 10},
      {"ID3v2.3 with padding", tag(3, frame("TIT2", latin1("Song"), false), 100) + "audio", 10 + 15 + 100},
      {"no tag", QByteArray("\xff\xfb audio"), -1},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath("file.mp3");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.bytes);
    // Closed by hand because the object lives on to the end of the loop body, and GetTagSizeOfFile
    // opens the path itself.
    file.close();
    TID32Object tag;
    EXPECT_EQ(tag.GetTagSizeOfFile(path), c.total);
    // FileSize covers the whole file, audio included, and is filled in even when no tag was found.
    EXPECT_EQ(tag.FileSize, c.bytes.size());
    if (c.total > 0) {
      // A loaded tag must report the same total as the measurement that just looks at the file.
      EXPECT_EQ(load(c.bytes)->GetTotalTagSize(), c.total);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Writing

QByteArray save(TID32Object& tag, bool v24) {
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  EXPECT_TRUE(tag.SaveToStream(out, v24)) << tag.SaveError.toStdString();
  return out.data();
}

// FrameAs makes the frame if the tag lacks it. Setting the text is not enough: Present decides
// whether the frame counts as there.
void setText(TID32Object& tag, const char* id, const QString& value) {
  auto* f = tag.FrameAs<TTextFrame>(id);
  f->Text = value;
  f->Present = true;
}

TEST(Id32Object, WritesHeaderAndFrameSizesOfEitherVersion) {
  struct Case {
    const char* name;
    QString title;
    bool v24;
    QByteArray expected;
  };
  // The size in the tag header is sync-safe in both versions: a 10-byte frame header and a body of
  // 201 make 211, written 01 53 (128 + 83). The frame's own size differs, 000000c9 plain in
  // ID3v2.3 and 00000149 sync-safe in ID3v2.4. After each frame size come two zero flag bytes and
  // encoding byte 0.
  const Case cases[] = {
      {"ID3v2.3", "Song", false, QByteArray::fromHex("4944330300000000000f") + "TIT2" +
                                     QByteArray::fromHex("00000005000000") + "Song"},
      {"ID3v2.4", "Song", true, QByteArray::fromHex("4944330400000000000f") + "TIT2" +
                                    QByteArray::fromHex("00000005000000") + "Song"},
      {"ID3v2.3 long", longPlainTitle, false, QByteArray::fromHex("49443303000000000153") + "TIT2" +
                                             QByteArray::fromHex("000000c9000000") + longPlainTitle.toLatin1()},
      {"ID3v2.4 long", longPlainTitle, true, QByteArray::fromHex("49443304000000000153") + "TIT2" +
                                            QByteArray::fromHex("00000149000000") + longPlainTitle.toLatin1()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TID32Object tag;
    setText(tag, "TIT2", c.title);
    // Compared as hex so that a failure prints readable bytes.
    EXPECT_EQ(save(tag, c.v24).toHex(), c.expected.toHex());
  }
}

TEST(Id32Object, WritesFramesInTheirFixedOrder) {
  TID32Object tag;
  setText(tag, "TIT2", "Song");
  // Neither sorted nor reversed, so a writer that reorders the comments by description would be
  // noticed below.
  for (const char* d : {"c", "a", "b"}) {
    auto& comm = static_cast<TCOMMFrame&>(tag.AddToList("COMM"));
    comm.Language = "eng";
    comm.Description = d;
    comm.Present = true;
  }
  auto& picture = static_cast<TAPICFrame&>(tag.AddToList("APIC"));
  picture.MIMEType = "image/png";
  picture.SetPictureData("PNG");
  picture.Present = true;
  // SetNow is enough to get the frame written; unlike the others, it is not marked Present by
  // hand.
  tag.FrameAs<TDateFrame>("TDTG")->SetNow();
  auto& url = static_cast<TTXXXWXXXFrame&>(tag.AddToList("WXXX"));
  url.Value = "http://example.org";
  url.Present = true;
  tag.AddToList("COMM");  // never filled: not written

  const QByteArray bytes = save(tag, true);
  QStringList order;
  // Walks the raw bytes instead of loading them, since a loaded tag would no longer show the order
  // across slots. It starts behind the 10-byte tag header and goes on while a whole frame header
  // is left.
  for (qint64 at = 10; at + 10 <= bytes.size();) {
    order << QString::fromLatin1(bytes.mid(at, 4));
    const QByteArray sizeField = bytes.mid(at + 4, 4);
    // Joins four 7-bit groups, so 00 00 01 49 gives 128 + 73 = 201, and adds 10 for the frame
    // header. The quint8 casts keep a byte from counting as negative. This reading fits because
    // the tag was saved as ID3v2.4.
    at += 10 + ((quint8(sizeField[0]) << 21) | (quint8(sizeField[1]) << 14) | (quint8(sizeField[2]) << 7) |
                quint8(sizeField[3]));
  }
  // Differs from the order in which the frames were added: the comments come before the title and
  // the picture goes last.
  EXPECT_EQ(order, QStringList({"COMM", "COMM", "COMM", "TIT2", "WXXX", "TDTG", "APIC"}));
  const auto reread = load(bytes);
  QStringList comments;
  for (const auto& c : reread->List("COMM")) comments << static_cast<const TCOMMFrame&>(*c).Description;
  EXPECT_EQ(comments, QStringList({"c", "a", "b"}));
}

TEST(Id32Object, WritesOnlyWhatHoldsAValue) {
  TID32Object empty;
  auto& unfilledPicture = empty.AddToList("APIC");
  // Marked Present but without any picture data. The save still succeeds and yields no bytes at
  // all, not even a tag header.
  unfilledPicture.Present = true;
  EXPECT_TRUE(save(empty, true).isEmpty());

  TID32Object genre;
  // "(255)" counts as no genre, so a TCON frame holding nothing else is left out, and with it the
  // tag.
  genre.FrameAs<TTextGenreFrame>("TCON")->Text = "(255)";
  genre.FrameAs<TTextGenreFrame>("TCON")->Present = true;
  EXPECT_TRUE(save(genre, false).isEmpty());
}

TEST(Id32Object, SizeMarkerIsNeverWrittenBesideSyncSafeSizes) {
  TID32Object tag;
  // The frame with this owner tells a reader that the sizes in an ID3v2.4 tag are plain.
  auto& marker = static_cast<TPRIVFrame&>(tag.AddToList("PRIV"));
  marker.Owner = TPRIVFrame::PlainSizesOwner;
  marker.SetDataFromText("1");
  marker.Present = true;
  setText(tag, "TIT2", longPlainTitle);
  // With the marker still in place, a reader would take the title's size 00000149 as plain 329
  // instead of 201 and run past the frame. That is why the long title is used here.
  const auto v24 = load(save(tag, true));
  EXPECT_TRUE(v24->List("PRIV").empty());
  EXPECT_EQ(text(*v24, "TIT2"), longPlainTitle);
  // Frame sizes in ID3v2.3 are plain anyway, so there the marker contradicts nothing and stays.
  EXPECT_EQ(load(save(tag, false))->List("PRIV").size(), 1u);
}

TEST(Id32Object, LoadThenSaveKeepsEveryFrame) {
  // Frames in the order the writer uses, so the bytes must come back unchanged.
  const QByteArray frames = frame("COMM", QByteArray("\0engd\0text", 10), false) +
                            frame("MCDI", QByteArray::fromHex("0082010f" "0010010000000000" "0010020000004d8a"
                                                              "0010030000009baa"), false) +
                            frame("PCNT", QByteArray::fromHex("00000010"), false) +
                            frame("RVA2", QByteArray("a\0\x01\x00\x10\x00", 6), false) +
                            frame("RVA2", QByteArray("b\0\x01\x00\x20\x00", 6), false) +
                            frame("TDAT", latin1("1705"), false) +  // beside the year, where TDRC would be
                            frame("TIT2", latin1("Song"), false) +
                            frame("TIT3", qCompress(latin1("Zip")), false, 0x20, 0x80) +
                            frame("TXXX", QByteArray("\0k\0v", 4), false) +
                            frame("XHDR", QByteArray::fromHex("ff00"), false, 0x40) +
                            frame("APIC", QByteArray("\0image/png\0\x03\0PNG", 17), false);
  const QByteArray original = tag(3, frames);
  const auto loaded = load(original);
  // Equal bytes cover more than the values: the status bits 0x20 and 0x40, the compressed data of
  // TIT3 and the places of the kept frames among the others all have to come back.
  EXPECT_EQ(save(*loaded, false).toHex(), original.toHex());
}

// Frames other taggers compress: read into their slots by both loads, written back as they
// were stored, compressed, while they hold what they unpacked to; an edited one is written
// as made. Flags and sizes move to the other version's form when that one is written.
TEST(Id32Object, CompressedFramesAreReadAndKeptAsStoredUntilChanged) {
  // qCompress puts a 4-byte plain size before the zlib stream. sliced(4) removes it and a
  // sync-safe size takes its place, as ID3v2.4 wants. Format flags 0x09 are 0x08 for compression
  // and 0x01 for the data length.
  const auto packed24 = [](const char* id, const QByteArray& data, quint8 status = 0) {
    return frame(id, sizeBytes(quint32(data.size()), true) + qCompress(data).sliced(4), true, status, 0x09);
  };
  const QByteArray comment = QByteArray("\0eng\0Squeezed comment", 21);
  // Compressed and plain frames alternate, in the order the writer uses, so that an unchanged save
  // can be compared byte for byte. The title also carries status bit 0x20, which has a different
  // place in ID3v2.3.
  const QByteArray original =
      tag(4, packed24("COMM", comment) + frame("TALB", latin1("Plain album"), true) +
                 packed24("TIT2", latin1("Squeezed title"), 0x20) + frame("TPE1", latin1("Artist"), true));
  for (const bool quick : {false, true}) {
    SCOPED_TRACE(quick ? "quick load" : "full load");
    const auto read = load(original, quick);
    EXPECT_EQ(text(*read, "TIT2"), "Squeezed title");
    EXPECT_EQ(text(*read, "TALB"), "Plain album");
    ASSERT_EQ(read->List("COMM").size(), 1u);
    EXPECT_EQ(read->ListItem<TCOMMFrame>("COMM", 0)->Text, "Squeezed comment");
    // The compressed frames must be in their slots alone; a second copy among the kept frames
    // would be written twice.
    EXPECT_TRUE(read->KeptFrames.empty());
    EXPECT_TRUE(read->LoadErrors.isEmpty()) << read->LoadErrors.join('\n').toStdString();
  }

  const auto tag24 = load(original);
  EXPECT_EQ(id32test::saved(*tag24, true).toHex(), original.toHex());
  // In ID3v2.3 the frames stay compressed, the unpacked size plain before the data.
  const QByteArray v23 = id32test::saved(*tag24, false);
  // In a frame header the id and size take 8 bytes, so offset 8 is the status byte and offset 9
  // the format byte. The format must be exactly 0x80, compression by itself, because ID3v2.3 has
  // no separate flag for the data length.
  for (const char* id : {"COMM", "TIT2"}) {
    const qsizetype at = v23.indexOf(id);
    ASSERT_GE(at, 0) << id;
    EXPECT_EQ(quint8(v23[at + 9]), 0x80) << id;
  }
  EXPECT_EQ(quint8(v23[v23.indexOf("TIT2") + 8]), 0x40) << "the file-alter bit, at its ID3v2.3 place";
  const auto back23 = load(v23);
  EXPECT_EQ(text(*back23, "TIT2"), "Squeezed title");
  EXPECT_EQ(back23->ListItem<TCOMMFrame>("COMM", 0)->Text, "Squeezed comment");
  // From ID3v2.4 to ID3v2.3 and back must give the first bytes again, so sizes and flags have to
  // convert without loss in both directions.
  EXPECT_EQ(id32test::saved(*back23, true).toHex(), original.toHex());

  // The title edited: written as made; the comment, unchanged, as stored.
  tag24->FrameAs<TTextFrame>("TIT2")->Text = QStringLiteral("New title");
  const QByteArray edited = id32test::saved(*tag24, true);
  // The expected frame is a plain one: once the text differs from what was unpacked, the stored
  // compressed bytes no longer apply.
  EXPECT_TRUE(edited.contains(frame("TIT2", latin1("New title"), true)));
  EXPECT_TRUE(edited.contains(packed24("COMM", comment)));
  EXPECT_EQ(text(*load(edited), "TIT2"), "New title");
}

// The compressed frames of a tag unpack within budgets: the frames a list shows within the
// texts' budget, the others (pictures here) within the data's (for a tag alone, the least
// one). Those within are read; the text that goes past its budget, and every compressed text
// after it, are kept as stored, show nothing and are written back byte for byte, while the
// pictures after it still unpack within theirs. One error tells it. Plain frames are read
// whatever the budgets.
TEST(Id32Object, CompressedFramesUnpackWithinTheirBudgets) {
  const auto packed24 = [](const char* id, const QByteArray& data) {
    return frame(id, sizeBytes(quint32(data.size()), true) + qCompress(data).sliced(4), true, 0, 0x09);
  };
  // The 13 bytes in front are the encoding, the MIME type with its zero, picture type 3 and an
  // empty description. The 100000 equal bytes behind them shrink to very little, which keeps the
  // tag small while it unpacks large.
  const auto picture = [](char fill) { return QByteArray("\0image/png\0\x03\0", 13) + QByteArray(100000, fill); };
  // Two halves of the texts' budget, each a frame's text (its encoding byte makes it a little more).
  const QString half(int(id32::TextUnpackBudget / 2), u'x');
  const QByteArray original =
      tag(4, packed24("TIT2", latin1("Squeezed title")) + frame("TALB", latin1("Plain album"), true) +
                 packed24("TPE1", latin1(half)) + packed24("APIC", picture('a')) + packed24("TCOM", latin1(half)) +
                 packed24("TEXT", latin1("Small, but after the budget")) + frame("TPE2", latin1("Plain band"), true) +
                 packed24("APIC", picture('b')));
  ASSERT_LT(original.size(), 10000) << "a small tag, so the data's budget is the least one";
  for (const bool quick : {false, true}) {
    SCOPED_TRACE(quick ? "quick load" : "full load");
    const auto read = load(original, quick);
    EXPECT_EQ(text(*read, "TIT2"), "Squeezed title");
    EXPECT_EQ(text(*read, "TALB"), "Plain album");
    // (Compared so that a failure does not print the long texts.)
    EXPECT_TRUE(text(*read, "TPE1") == half);
    // Cut to 20 characters so that a failure does not print a text of half the budget; "<absent>"
    // is shorter than that and stays whole.
    EXPECT_EQ(text(*read, "TCOM").left(20), "<absent>");
    EXPECT_EQ(text(*read, "TEXT").left(20), "<absent>");
    EXPECT_EQ(text(*read, "TPE2"), "Plain band");
    // Two frames are left packed, TCOM and TEXT, but the budget is reported once and not for each
    // of them.
    EXPECT_EQ(read->LoadErrors.size(), 1) << read->LoadErrors.join('\n').toStdString();
    // The count is the same for both loads, though a quick load stores no pictures.
    EXPECT_EQ(read->PictureCount, 2);
    if (!quick) {
      EXPECT_EQ(keptIDs(*read), QStringList({"TCOM", "TEXT"}));
      ASSERT_EQ(read->List("APIC").size(), 2u);
      // This picture stands behind the text that ran over, so reading it in full shows that the
      // two budgets are counted apart.
      EXPECT_EQ(read->ListItem<TAPICFrame>("APIC", 1)->PictureData(), QByteArray(100000, 'b'));
    }
  }
  // Byte for byte in ID3v2.4, in that version's order of frames; read back the same.
  const auto full = load(original);
  const QByteArray again = id32test::saved(*full, true);
  for (const char* id : {"TCOM", "TEXT"}) {
    const qsizetype at = original.indexOf(id);
    // The size is read through a position of its own, so that at stays on the frame's start.
    // Adding 10 for the header makes the compared slice the entire frame, id and flags included.
    qint64 sizeAt = at + 4;
    const qint64 size = 10 + id32::ReadSyncSafe(original, sizeAt);
    EXPECT_TRUE(again.contains(original.sliced(at, size))) << id;
  }
  EXPECT_TRUE(text(*load(again), "TPE1") == half);
}

TEST(Id32Object, SaveFailureIsReported) {
  TID32Object tag;
  setText(tag, "TIT2", "Song");
  QBuffer readOnly;
  // A device opened for reading refuses each write, which gives a save failure without touching a
  // disk.
  readOnly.open(QIODevice::ReadOnly);
  EXPECT_FALSE(tag.SaveToStream(readOnly, true));
  // Just the prefix is checked; what follows it describes the particular failure.
  EXPECT_TRUE(tag.SaveError.startsWith("ID32Object: Save error: "));
}

}  // namespace

// Looking at a frame the tag lacks makes none: a blank of its kind answers, the same for
// every tag, and a frame made or filled in one tag shows neither there nor in another.
TEST(Id32Object, LookingAtAMissingFrameNeitherMakesNorSharesOne) {
  TID32Object a, b;
  const TID32BaseFrame* blank = a.PeekFrame(QStringLiteral("TIT2"));
  ASSERT_NE(blank, nullptr);
  EXPECT_FALSE(blank->Present);
  EXPECT_EQ(blank->FrameID, "TIT2");
  // Compares addresses: both tags are given the very same blank object, so nothing may ever be
  // written into it.
  EXPECT_EQ(b.PeekFrame(QStringLiteral("TIT2")), blank);
  EXPECT_EQ(a.PeekFrame(QStringLiteral("tit2")), nullptr);  // ids are upper case only, as Frame takes them
  EXPECT_EQ(a.PeekFrame(QStringLiteral("TXXX")), nullptr);  // a list, not a single frame
  EXPECT_EQ(a.PeekFrame(QStringLiteral("ZZZZ")), nullptr);

  auto* title = a.FrameAs<TTextFrame>(QStringLiteral("TIT2"));
  ASSERT_NE(title, nullptr);
  // FrameAs must hand out a frame of the tag's own. Were it the blank, the text set next would
  // appear in every tag that lacks a title.
  EXPECT_NE(static_cast<const TID32BaseFrame*>(title), blank);
  title->Text = QStringLiteral("Made");
  title->Present = true;
  // Once the tag has the frame, PeekFrame returns that one in place of the blank.
  EXPECT_EQ(a.PeekFrame(QStringLiteral("TIT2")), title);
  // The second tag still gets an empty title, although the first has filled one in the meantime.
  const auto* other = b.PeekFrameAs<TTextFrame>(QStringLiteral("TIT2"));
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->Present);
  EXPECT_TRUE(other->Text.isEmpty());
}
