// Tags in the forms other programs write: plain ID3v2.4 frame sizes, ID3v2.2, repeated
// text frames, ID3v2.3's split recording date, byte-order marks inside UTF-16 text; and
// tags that cannot be read whole, which are never written back.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "id32_object_testing.h"
#include "id32_tag_builder.h"
#include "mp3object_testing.h"
#include "support/scripted_dialogs.h"
#include "tags/id32_attachedpicture.h"
#include "tags/id32_class.h"
#include "tags/id32_commentframe.h"
#include "tags/id32_textencoding.h"
#include "tags/id32_textframe.h"
#include "tags/id32_unsynchronisedlyrics.h"

using namespace tagbuild;

namespace {

using id32test::load;
using id32test::saved;

using id32test::text;

TEST(Id32ForeignTags, FrameSizesAreReadAsOtherReadersDo) {
  const QString longText(300, 'x');
  struct Case {
    const char* name;
    bool syncSafe;  // how the frames below are written
  };
  for (const auto& [c, quick] : {std::pair{Case{"sync-safe sizes", true}, false},
                                 {Case{"plain sizes", false}, false},
                                 {Case{"sync-safe sizes", true}, true},
                                 {Case{"plain sizes", false}, true}}) {
    SCOPED_TRACE(c.name);
    SCOPED_TRACE(quick ? "quick load" : "full load");
    const auto tag =
        load(tagbuild::tag(4,
                           frame("TIT2", latin1("Title"), c.syncSafe) + frame("TIT3", latin1(longText), c.syncSafe) +
                               frame("TALB", latin1("Album"), c.syncSafe),
                           32),
             quick);
    EXPECT_EQ(tag->SyncSafeFrameSizes, c.syncSafe);
    EXPECT_EQ(text(*tag, "TIT2"), "Title");
    EXPECT_EQ(text(*tag, "TIT3"), longText);
    EXPECT_EQ(text(*tag, "TALB"), "Album");
    EXPECT_TRUE(tag->ReadWhole);
    EXPECT_TRUE(tag->LoadErrors.isEmpty()) << tag->LoadErrors.join("\n").toStdString();
  }
}

TEST(Id32ForeignTags, Version22FramesBecomeTheirCounterparts) {
  const QByteArray picture("\x89PNG-data", 9);
  const QByteArray frames = frame22("TT2", latin1("Title")) + frame22("TP1", latin1("Artist")) +
                            frame22("TYE", latin1("1998")) + frame22("TCO", latin1("(3)Dance")) +
                            frame22("COM", QByteArray("\0engD\0Note", 10)) +
                            frame22("CRM", QByteArray("owner\0x", 7)) +  // no counterpart
                            frame22("PIC", QByteArray("\0PNG\x03\0", 6) + picture) +
                            frame22("PIC", QByteArray("\0JPG\x04"
                                                      "Back\0",
                                                      10) +
                                               picture) +
                            frame22("PIC", QByteArray("\0BIN\x05\0", 6) + picture) +  // no image format
                            frame22("TAL", latin1("Album"));
  const auto tag = load(tagbuild::tag(2, frames, 16));
  ASSERT_TRUE(tag->HasTag);
  EXPECT_TRUE(tag->ReadWhole);
  EXPECT_EQ(tag->GetVersionText(), "2.2.0");
  EXPECT_EQ(text(*tag, "TIT2"), "Title");
  EXPECT_EQ(text(*tag, "TPE1"), "Artist");
  EXPECT_EQ(text(*tag, "TALB"), "Album");
  EXPECT_EQ(tag->FrameAs<TDateFrameExt>("TDRC")->Year, "1998");
  EXPECT_EQ(tag->FrameAs<TTextGenreFrame>("TCON")->GenreText, "Dance");
  const auto* comment = tag->ListItem<TCOMMFrame>("COMM", 0);
  ASSERT_TRUE(comment);
  EXPECT_EQ(comment->Description, "D");
  EXPECT_EQ(comment->Text, "Note");
  ASSERT_EQ(tag->List("APIC").size(), 3u);
  const auto* front = tag->ListItem<TAPICFrame>("APIC", 0);
  const auto* back = tag->ListItem<TAPICFrame>("APIC", 1);
  EXPECT_EQ(front->MIMEType, "image/png");
  EXPECT_EQ(back->MIMEType, "image/jpeg");
  EXPECT_EQ(back->Description, "Back");
  EXPECT_EQ(tag->ListItem<TAPICFrame>("APIC", 2)->MIMEType, "BIN") << "kept as stored, not made a MIME type";
  EXPECT_TRUE(tag->KeptFrames.empty());

  // Written in the version chosen, with four-letter ids only.
  const QByteArray v23 = saved(*tag, false);
  EXPECT_TRUE(v23.startsWith(QByteArray("ID3\x03", 4)));
  for (const char* id : {"TIT2", "TPE1", "TALB", "TYER", "TCON", "COMM", "APIC"}) EXPECT_TRUE(v23.contains(id)) << id;
  for (const char* id : {"TT2", "CRM"}) EXPECT_FALSE(v23.contains(id)) << id;
  EXPECT_EQ(v23.count("APIC"), 3);
}

TEST(Id32ForeignTags, RepeatedTextFrameIsWrittenInEachVersionsMultiValueForm) {
  const auto tag = load(tagbuild::tag(3, frame("TPE1", latin1("One"), false) + frame("TPE1", latin1("Two"), false)));
  EXPECT_EQ(text(*tag, "TPE1"), QString("One") + QChar(0) + "Two");
  EXPECT_TRUE(saved(*tag, false).contains(QByteArray("TPE1\0\0\0\x08\0\0\0One/Two", 18)));
  EXPECT_TRUE(saved(*tag, true).contains(QByteArray("TPE1\0\0\0\x08\0\0\0One\0Two", 18)));
  // Two genre frames, one of them UTF-16, are two values too.
  const auto genres = load(tagbuild::tag(4, frame("TCON", latin1("(17)"), true) +
                                                frame("TCON", QByteArray::fromHex("01FFFE50006F007000"), true)));
  EXPECT_EQ(genres->FrameAs<TTextGenreFrame>("TCON")->GenreText, "Rock, Pop");
  EXPECT_TRUE(saved(*genres, true).contains(QByteArray("\0(17)\0Pop", 9)));
  // Pairs of role and name keep their separators in either version.
  auto* people = tag->FrameAs<TTextFrame>("TIPL");
  people->Text = QString("producer") + QChar(0) + "Name";
  people->Present = true;
  EXPECT_TRUE(saved(*tag, false).contains(QByteArray("\0producer\0Name", 14)));
}

TEST(Id32ForeignTags, RecordingTimeOfVersion23IsTyerTdatAndTime) {
  const QByteArray v23 = tagbuild::tag(3, frame("TYER", latin1("2004"), false) + frame("TDAT", latin1("1705"), false) +
                                              frame("TIME", latin1("1345"), false));
  const auto tag = load(v23);
  const auto* date = tag->FrameAs<TDateFrameExt>("TDRC");
  EXPECT_EQ(QStringList({date->Year, date->Month, date->Day, date->Hour, date->Minute}),
            QStringList({"2004", "05", "17", "13", "45"}));
  // Each frame once, and no TDRC, which ID3v2.3 does not have.
  EXPECT_EQ(saved(*tag, false), v23.left(10) + v23.mid(10, 3 * 15));
  const QByteArray v24 = saved(*tag, true);
  EXPECT_TRUE(
      v24.contains(QByteArray("TDRC\0\0\0\x11\0\0\0"
                              "2004-05-17T13:45",
                              27)));
  for (const char* id : {"TYER", "TDAT", "TIME"}) EXPECT_FALSE(v24.contains(id)) << id;

  // A year no part can be read from is written back as it came.
  const auto odd = load(tagbuild::tag(3, frame("TYER", latin1("99"), false)));
  EXPECT_TRUE(saved(*odd, false).contains(frame("TYER", latin1("99"), false)));

  // A date made here is written the same way.
  TID32Object made;
  auto* recorded = made.FrameAs<TDateFrameExt>("TDRC");
  recorded->Year = "1999";
  recorded->Present = true;
  const QByteArray year = saved(made, false);
  EXPECT_TRUE(
      year.contains(QByteArray("TYER\0\0\0\x05\0\0\0"
                               "1999",
                               15)));
  EXPECT_FALSE(year.contains("TDRC"));
  EXPECT_FALSE(year.contains("TDAT"));
}

// A recording time stored more than once (two TYER frames, one TYER of two years, a day
// and time for each) loses no value. The date shown is the first; an unchanged date goes
// back into ID3v2.3 as its frames were stored, and ID3v2.4 carries every value in TDRC,
// each year joined with the day and time frames that pair with it in file order.
TEST(Id32ForeignTags, RepeatedRecordingTimeFramesKeepEveryValue) {
  const auto v23 = [](const char* id, const char* text) { return frame(id, latin1(text), false); };
  struct Case {
    const char* name;
    QByteArrayList frames;  // of an ID3v2.3 tag
    QStringList shown;      // year, month and day of the date
    QByteArray inV24;       // the text of the TDRC the ID3v2.4 write holds
  };
  const Case cases[] = {
      {"two years", {v23("TYER", "1999"), v23("TYER", "2005")}, {"1999", "", ""}, QByteArray("1999\0" "2005", 9)},
      {"two years, each with its day, the first with its time",
       {v23("TYER", "1999"), v23("TDAT", "0302"), v23("TIME", "0405"), v23("TYER", "2005"), v23("TDAT", "0504")},
       {"1999", "02", "03"},
       QByteArray("1999-02-03T04:05\0" "2005-04-05", 27)},
      {"a later copy with the grouping flag",
       {v23("TYER", "1999"), frame("TYER", "\x05" + latin1("2005"), false, 0, 0x20)},
       {"1999", "", ""},
       QByteArray("1999\0" "2005", 9)},
      {"one frame of two years", {frame("TYER", QByteArray("\0" "1999\0" "2005", 10), false)}, {"1999", "", ""},
       QByteArray("1999\0" "2005", 9)},
      {"two days for one year", {v23("TYER", "1999"), v23("TDAT", "0302"), v23("TDAT", "0504")}, {"1999", "02", "03"},
       "1999-02-03"},
      {"a day no calendar has, then one that pairs",
       {v23("TYER", "1999"), v23("TYER", "2005"), v23("TDAT", "0600"), v23("TDAT", "0504")},
       {"1999", "", ""},
       QByteArray("1999\0" "2005-04-05", 15)},
      {"recording dates twice", {v23("TYER", "1999"), v23("TRDA", "March 2nd"), v23("TRDA", "May 4th")},
       {"1999", "", ""}, "1999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto tag = load(tagbuild::tag(3, c.frames.join()));
    const auto* date = tag->FrameAs<TDateFrameExt>("TDRC");
    EXPECT_EQ(QStringList({date->Year, date->Month, date->Day}), c.shown);

    const QByteArray asV23 = saved(*tag, false);
    EXPECT_EQ(asV23.size(), 10 + c.frames.join().size()) << asV23.toHex(' ').toStdString();
    for (const QByteArray& f : c.frames) EXPECT_TRUE(asV23.contains(f)) << f.toHex(' ').toStdString();
    const QByteArray asV24 = saved(*tag, true);
    EXPECT_TRUE(asV24.contains(frame("TDRC", latin1(c.inV24), true))) << asV24.toHex(' ').toStdString();
    EXPECT_FALSE(asV24.contains("TYER"));
    for (const QByteArray& first : {asV23, asV24}) {
      const bool v24 = first == asV24;
      EXPECT_EQ(saved(*load(first), v24), first) << (v24 ? "ID3v2.4" : "ID3v2.3");
    }

    // A date set here replaces every value, and the day and time frames of the old ones.
    auto* edited = tag->FrameAs<TDateFrameExt>("TDRC");
    edited->Year = "2010";
    edited->Month = edited->Day = edited->Hour = edited->Minute = edited->Second = QString();
    const QByteArray changed = saved(*tag, false);
    EXPECT_TRUE(changed.contains(v23("TYER", "2010"))) << changed.toHex(' ').toStdString();
    EXPECT_EQ(changed.count("TYER"), 1);
    EXPECT_FALSE(changed.contains("TDAT"));
    EXPECT_FALSE(changed.contains("TIME"));
    EXPECT_EQ(changed.count("TRDA"), c.frames.join().count("TRDA"));
  }

  // Several timestamps of an ID3v2.4 tag written as ID3v2.3: a day is written only where
  // every earlier year has one, so that readers pair each day with its own year; each id's
  // frames stand together. A day that cannot be paired is kept with the whole text in a
  // user text, which reads back as the timestamps.
  const struct {
    const char* name;
    QByteArray stamps;
    QByteArrayList inV23;
  } converted[] = {
      {"the first with its day", QByteArray("2004-05-17\0" "2005", 15),
       {v23("TYER", "2004"), v23("TYER", "2005"), v23("TDAT", "1705")}},
      {"the second with its day", QByteArray("1999\0" "2005-04-05", 15),
       {v23("TYER", "1999"), v23("TYER", "2005"), frame("TXXX", QByteArray("\0RECORDINGTIME\0" "1999\0" "2005-04-05", 30), false)}},
  };
  for (const auto& c : converted) {
    SCOPED_TRACE(c.name);
    const QByteArray asV23 = saved(*load(tagbuild::tag(4, frame("TDRC", latin1(c.stamps), true))), false);
    EXPECT_EQ(asV23, tagbuild::tag(3, c.inV23.join()));
    EXPECT_EQ(load(asV23)->FrameAs<TDateFrameExt>("TDRC")->GetStoredStamp(), QString::fromLatin1(c.stamps));
  }
}

TEST(Id32ForeignTags, ByteOrderMarkCountsOnlyAtTheStartOfAValue) {
  using namespace id32;
  struct Case {
    const char* name;
    QByteArray bytes;
    QString text;
  };
  const Case cases[] = {
      {"U+FEFF and U+FFFE inside", QByteArray::fromHex("FFFE4100FFFE4200FEFF4300"),
       QString("A") + QChar(0xFEFF) + "B" + QChar(0xFFFE) + "C"},
      {"each value with its own mark", QByteArray::fromHex("FFFE41000000FEFF0042"), QString("A") + QChar(0) + "B"},
      {"value without a mark after a NUL", QByteArray::fromHex("FEFF004100000042"), QString("A") + QChar(0) + "B"},
      {"text starting with U+FEFF", QByteArray::fromHex("FFFEFFFE5800"), QString(QChar(0xFEFF)) + "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeText(c.bytes, EncUtf16), c.text);
    EXPECT_EQ(DecodeText(EncodeText(c.text, EncUtf16), EncUtf16), c.text);
  }
  const QString twoMarked = QString(QChar(0xFEFF)) + "X" + QChar(0) + QChar(0xFEFF) + "Y";
  EXPECT_EQ(DecodeText(EncodeText(twoMarked, EncUtf16), EncUtf16), twoMarked);
}

// Recording times whose written form once read back differently, so every save changed the
// tag again: each form, written in either version, reads back to the same bytes.
TEST(Id32ForeignTags, RecordingTimesReadBackAsWritten) {
  const QByteArray dayAndTime = frame("TDAT", latin1("0302"), false) + frame("TIME", latin1("0405"), false);
  struct Case {
    const char* name;
    QByteArray tag;
    QByteArray inV23;  // a frame the ID3v2.3 write holds; empty for none
    int yearsInV23 = 1;  // TYER frames the ID3v2.3 write holds
  };
  const Case cases[] = {
      // The year reads as "0000"; written from that, the day and time joined it on the next load.
      {"a year that is not digits, with day and time", tagbuild::tag(3, frame("TYER", latin1(":011"), false) + dayAndTime),
       frame("TYER", latin1(":011"), false)},
      {"month and day alone", tagbuild::tag(4, frame("TDRC", latin1("12-01"), true)), frame("TYER", latin1("12-01"), false)},
      // ID3v2.3 has no UTF-8: the day and time were UTF-16 in the first write, Latin-1 in the next.
      {"a UTF-8 timestamp", tagbuild::tag(4, frame("TDRC", QByteArray("\x03" "2004-05-17T08:30:15"), true)), {}},
      // A TYER copy that could not be decoded was written beside the year the tag holds.
      {"an undecodable TYER beside a readable one",
       tagbuild::tag(3, frame("TYER", latin1("1999"), false, 0, 0x40) + frame("TYER", latin1("2011"), false) + dayAndTime),
       frame("TYER", latin1("2011"), false)},
      // The undecodable copy came last and the day and month were not joined to the year.
      {"an undecodable TYER after a readable one",
       tagbuild::tag(3, frame("TYER", latin1("2011"), false) + dayAndTime + frame("TYER", latin1("1999"), false, 0, 0x40)),
       frame("TDAT", latin1("0302"), false)},
      // A day and month or a time no calendar has is kept as stored, not read as another date.
      {"a month of 00", tagbuild::tag(3, frame("TYER", latin1("2011"), false) + frame("TDAT", latin1("0600"), false)),
       frame("TDAT", latin1("0600"), false)},
      {"an hour of 25", tagbuild::tag(3, frame("TYER", latin1("2011"), false) + frame("TDAT", latin1("0302"), false) +
                                             frame("TIME", latin1("2561"), false)),
       frame("TIME", latin1("2561"), false)},
      // The year, day and time made from a timestamp stood together; read back as ID3v2.3's
      // own frames, the day and time moved behind the frames after the year. The release
      // time, which ID3v2.3 does not define, goes as a user text.
      {"a whole timestamp before other frames",
       tagbuild::tag(4, frame("TDRC", latin1("2011-02-03T04:05"), true) + frame("TDRL", latin1("2012-01"), true) +
                            frame("TIT2", latin1("Title"), true)),
       frame("TDAT", latin1("0302"), false) + frame("TIME", latin1("0405"), false) + frame("TIT2", latin1("Title"), false) +
           frame("TXXX", QByteArray("\0RELEASETIME\0" "2012-01", 20), false)},
      // A day kept as stored beside a year alone joined that year once both were ID3v2.3's.
      {"a year with a day frame of ID3v2.3 in an ID3v2.4 tag",
       tagbuild::tag(4, frame("TDRC", latin1("2011"), true) + frame("TDAT", latin1("0302"), true) +
                            frame("TIT2", latin1("Title"), true)),
       frame("TYER", latin1("2011"), false) + frame("TDAT", latin1("0302"), false)},
      // The later years were lost, and the day and time moved behind the title.
      {"a later TYER with stray flags beside two days and a time",
       tagbuild::tag(3, frame("TYER", latin1("1999"), false) + frame("TDAT", latin1("0151"), false) +
                            frame("TIME", latin1("0405"), false) + frame("TYER", latin1("2005"), false) +
                            frame("TDAT", "\xb0" "504", false) + frame("TYER", latin1("7967"), false, 0x20, 0x07) +
                            frame("TIT2", latin1("Title"), false)),
       frame("TYER", latin1("7967"), false, 0x20, 0x07), 3},
      // Empty values between the years: the parts were read from the whole text.
      {"a timestamp of empty values in ID3v2.3",
       tagbuild::tag(3, frame("TDRC", QByteArray("\0" "20\0\0\0\xfc\0\0\x02", 10), false) +
                            frame("TIT2", latin1("Title"), false)),
       frame("TYER", latin1("20"), false), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto tag = load(c.tag);
    for (const bool v24 : {false, true}) {
      SCOPED_TRACE(v24 ? "ID3v2.4" : "ID3v2.3");
      const QByteArray first = saved(*tag, v24);
      EXPECT_EQ(saved(*load(first), v24), first);
      if (!v24 && !c.inV23.isEmpty()) {
        EXPECT_TRUE(first.contains(c.inV23)) << first.toHex(' ').toStdString();
      }
      EXPECT_EQ(first.count("TYER"), v24 ? 0 : c.yearsInV23);
    }
  }
}

TEST(Id32ForeignTags, FramesNotEditedKeepWhatWasStored) {
  const QByteArray frames = frame("USLT", QByteArray("\0XX\0\0one\ntwo", 12), true) +
                            frame("COMM",
                                  QByteArray("\0"
                                             "12 \0Note",
                                             9),
                                  true) +
                            frame("TBPM", latin1("12.5"), true) + frame("TDRL", latin1("12-01"), true) +
                            frame("TDRC", latin1("0000"), true) +
                            frame("TCON",
                                  QByteArray("\0Rock\0"
                                             "35",
                                             8),
                                  true);
  const QByteArray original = tagbuild::tag(4, frames);
  const auto tag = load(original);
  EXPECT_EQ(tag->ListItem<TUSLTFrame>("USLT", 0)->Lyrics, "one\r\ntwo");
  EXPECT_EQ(tag->FrameAs<TTextGenreFrame>("TCON")->GenreText, "Rock, House");
  const QByteArray first = saved(*tag, true);
  for (const QByteArray& f :
       {frame("USLT", QByteArray("\0XX\0\0one\ntwo", 12), true),
        frame("COMM",
              QByteArray("\0"
                         "12 \0Note",
                         9),
              true),
        frame("TBPM", latin1("12.5"), true), frame("TDRL", latin1("12-01"), true), frame("TDRC", latin1("0000"), true),
        frame("TCON",
              QByteArray("\0Rock\0"
                         "35",
                         8),
              true)})
    EXPECT_TRUE(first.contains(f)) << f.toHex(' ').toStdString();
  EXPECT_EQ(saved(*load(first), true), first);

  // What is edited is written in the program's own form; new lyrics get its description.
  auto* lyrics = tag->ListItem<TUSLTFrame>("USLT", 0);
  lyrics->Lyrics = "three";
  lyrics->Language = "ger";
  tag->FrameAs<TDateFrameExt>("TDRL")->Day = "02";  // a date without year stays one
  auto* tempo = tag->FrameAs<TTextBPMFrame>("TBPM");
  tempo->Text = "098.00";
  auto& added = static_cast<TUSLTFrame&>(tag->AddToList("USLT"));
  added.Lyrics = "new";
  added.Present = true;
  const QByteArray edited = saved(*tag, true);
  EXPECT_TRUE(edited.contains(QByteArray("\0ger\0three", 10)));
  EXPECT_TRUE(edited.contains(frame("TDRL", latin1("12-02"), true)));
  EXPECT_TRUE(edited.contains(frame("TBPM", latin1("98"), true)));
  EXPECT_TRUE(
      edited.contains(QByteArray("\0eng"
                                 "Generated by Vantor2\0new",
                                 28)))
      << edited.toStdString();
}

// A tag that cannot be read whole is not written back: the save fails with a message that
// names the file, and the file keeps every byte.
TEST(Id32ForeignTags, TagThatCannotBeReadWholeIsNeverWrittenBack) {
  const QByteArray audio = mp3test::readAll(streamFixture("cbr_mpeg1_l3.mp3"));
  ASSERT_FALSE(audio.isEmpty());
  struct Case {
    const char* name;
    QByteArray tag;
  };
  const Case cases[] = {
      {"frame running past the tag in either reading",
       tag(4, frame("TIT2", latin1("Song"), true) + QByteArray("TALB\x00\x00\x7f\x7f\0\0abc", 13))},
      {"ID3v2.5", tag(5, frame("TIT2", latin1("Song"), true))},
      {"ID3v2.2 frame running past the tag", tag(2, frame22("TT2", latin1("Song")) + QByteArray("TAL\x00\x7f\x00"
                                                                                                "x",
                                                                                                7))},
      {"bytes that are no frame",
       tag(3, frame("TIT2", latin1("Song"), false) + QByteArray("\x01\x02\x03\x04\0\0\0\x01\0\0"
                                                                "x",
                                                                11))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.filePath("damaged.mp3");
    const QByteArray original = c.tag + audio;
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(original);
    }
    ScriptedDialogs dialogs;
    TMP3Object file(true);
    file.LoadWithAudioData(path);
    file.SetTitle("New");
    EXPECT_FALSE(file.SaveFile(path, false, true, false));
    EXPECT_FALSE(file.SaveID32(dir.filePath("damaged.ID32")));
    EXPECT_FALSE(QFile::exists(dir.filePath("damaged.ID32")));
    EXPECT_EQ(mp3test::readAll(path), original);
    ASSERT_EQ(dialogs.shown.size(), 2);
    for (const QString& shown : dialogs.shown) EXPECT_TRUE(shown.contains(path)) << shown.toStdString();
  }
}

}  // namespace

namespace {

// Setting a date field to what it holds changes nothing, so a stored day and time stay; a
// new year or day replaces the date, time included.
TEST(Id32ForeignTags, DateSettersKeepAStoredDateTheyDoNotChange) {
  TMP3Object file(true);
  QBuffer buffer;
  buffer.setData(tagbuild::tag(4, frame("TDRC", latin1("2011-02-03T04:05"), true)));
  buffer.open(QIODevice::ReadOnly);
  file.ID3v2Tag->LoadFromStream(buffer, "file.mp3");
  file.SetRecordingYear(2011, true);
  file.SetRecordingDate(2, 3, true);
  EXPECT_TRUE(id32test::saved(*file.ID3v2Tag, true).contains(frame("TDRC", latin1("2011-02-03T04:05"), true)));
  file.SetRecordingDate(2, 4, true);
  EXPECT_TRUE(id32test::saved(*file.ID3v2Tag, true).contains(frame("TDRC", latin1("2011-02-04"), true)));
  file.SetRecordingYear(2012, true);
  EXPECT_TRUE(id32test::saved(*file.ID3v2Tag, true).contains(frame("TDRC", latin1("2012"), true)));
}

}  // namespace

namespace {

// Two values of one frame are shown joined; setting the shown text back keeps them apart.
TEST(Id32ForeignTags, SeveralValuesAreShownAsOneText) {
  TMP3Object file(true);
  QBuffer buffer;
  buffer.setData(tagbuild::tag(3, frame("TPE1", latin1("One"), false) + frame("TPE1", latin1("Two"), false)));
  buffer.open(QIODevice::ReadOnly);
  file.ID3v2Tag->LoadFromStream(buffer, "file.mp3");
  EXPECT_EQ(file.GetArtist(), "One; Two");
  file.SetArtist(file.GetArtist());
  EXPECT_TRUE(id32test::saved(*file.ID3v2Tag, true).contains(QByteArray("\0One\0Two", 8)));
  file.SetArtist("One; Three");
  EXPECT_TRUE(id32test::saved(*file.ID3v2Tag, true).contains(QByteArray("\0One; Three", 11)));
}

}  // namespace
