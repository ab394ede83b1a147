#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/safe_write.h"
#include "stream_peer.h"
#include "tags/MP3Object.h"
#include "tags/id31_class.h"

namespace {

// A 128-byte tag with the given texts, bytes 125/126 and genre byte.
QByteArray makeTag(const QByteArray& title, const QByteArray& year, const QByteArray& comment28, quint8 b125,
                   quint8 b126, quint8 genre) {
  QByteArray tag(128, '\0');
  tag.replace(0, 3, "TAG");
  tag.replace(3, title.size(), title);
  tag.replace(33, 6, "Artist");
  tag.replace(63, 5, "Album");
  tag.replace(93, year.size(), year);
  tag.replace(97, comment28.size(), comment28);
  tag[125] = char(b125);
  tag[126] = char(b126);
  tag[127] = char(genre);
  return tag;
}

TID31Object readTag(QByteArray tag) {
  QBuffer buf(&tag);
  buf.open(QIODevice::ReadOnly);
  TID31Object v1;
  EXPECT_TRUE(v1.ReadFromStream(buf));
  return v1;
}

QByteArray writeTag(TID31Object& v1) {
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  EXPECT_TRUE(v1.WriteToStream(buf));
  EXPECT_EQ(out.size(), 128);
  return out;
}

const QByteArray kComment28 = "Twenty-eight characters long";  // exactly 28

TEST(ID3v1Read, TrackBytesDecideBetweenVersions) {
  ASSERT_EQ(kComment28.size(), 28);
  struct Case {
    quint8 b125, b126;
    quint8 track;
    const char* trackText;
    QByteArray comment;
  };
  const Case cases[] = {
      {0x00, 0x07, 7, "7", kComment28},
      {0x00, 0x00, 0, "0", kComment28},
      {0xFF, 0x00, 255, "", kComment28},
      {0x41, 0x42, 255, "", kComment28 + "AB"},
      {0x41, 0x00, 255, "", kComment28 + "A"},
  };
  for (const Case& c : cases) {
    const TID31Object v1 = readTag(makeTag("Title", "1999", kComment28, c.b125, c.b126, 17));
    const QString label = QString("%1/%2").arg(c.b125, 2, 16, QChar('0')).arg(c.b126, 2, 16, QChar('0'));
    EXPECT_TRUE(v1.Present) << qPrintable(label);
    EXPECT_EQ(v1.Track, c.track) << qPrintable(label);
    EXPECT_EQ(v1.TrackText, c.trackText) << qPrintable(label);
    EXPECT_EQ(v1.Comment, QString::fromLatin1(c.comment)) << qPrintable(label);
  }
}

TEST(ID3v1Read, TidiesTextsAndYear) {
  const TID31Object v1 = readTag(makeTag("Title" + QByteArray(25, ' '), "    ", " \tcomment\0junk", 0, 1, 17));
  EXPECT_EQ(v1.Title, "Title");
  EXPECT_EQ(v1.Artist, "Artist");
  EXPECT_EQ(v1.Album, "Album");
  EXPECT_EQ(v1.Year, "0");
  EXPECT_EQ(v1.Comment, "comment");
  EXPECT_EQ(readTag(makeTag("Caf\xE9", "1999", "", 0, 1, 17)).Title, QString::fromUtf8("Caf\xc3\xa9"));
}

// What is written reads back the same: a field whose text ends in a blank before its NUL,
// with bytes after the NUL, does not keep the blank as its last character, and a comment
// cut for the no-track marker does not end in control characters.
TEST(ID3v1Read, WhatIsWrittenReadsBackTheSame) {
  struct Case {
    QByteArray stored;
    const char* read;
  };
  const Case cases[] = {
      {QByteArray("Abc \0xyz", 8), "Abc"},
      {QByteArray("Abc\t\0\0z", 7), "Abc"},
      {QByteArray(" \0Abc", 5), "Abc"},
      {QByteArray("\0Abc", 4), "Abc"},
      {QByteArray("A b \0 c ", 9), "A b"},
  };
  for (const Case& c : cases) {
    TID31Object first = readTag(makeTag(c.stored, "1999", c.stored, 0, 1, 17));
    EXPECT_EQ(first.Title, c.read) << c.stored.toHex().constData();
    EXPECT_EQ(first.Comment, c.read) << c.stored.toHex().constData();
    const QByteArray written = writeTag(first);
    TID31Object second = readTag(written);
    EXPECT_EQ(second.Title, first.Title) << c.stored.toHex().constData();
    EXPECT_EQ(second.Comment, first.Comment) << c.stored.toHex().constData();
    EXPECT_EQ(writeTag(second), written) << c.stored.toHex().constData();
  }

  // An ID3v1.0 comment whose leading NUL is trimmed away puts a 0xFF byte 29th, which the
  // writer cuts off so it cannot read as the no-track marker; what is left must not end in
  // the control characters a read trims (found by fuzzing the read-write round trip).
  const QByteArray comment = '\0' + QByteArray(24, 'A') + QByteArray(3, '\x16');
  TID31Object first = readTag(makeTag("T", "1999", comment, 0x16, 0xFF, 17));
  const QByteArray written = writeTag(first);
  TID31Object second = readTag(written);
  EXPECT_EQ(second.Comment, QString(24, QLatin1Char('A')));
  EXPECT_EQ(writeTag(second), written);
}

// A field as a reader of the format takes it, worked out byte by byte: blanks (bytes up to
// 0x20) off both ends, cut at the first NUL, blanks off the end again; ISO-8859-1.
QString tidiedByHand(QByteArray field) {
  const auto blank = [](char c) { return quint8(c) <= 0x20; };
  while (!field.isEmpty() && blank(field.front())) field.remove(0, 1);
  if (const qsizetype nul = field.indexOf('\0'); nul >= 0) field.truncate(nul);
  while (!field.isEmpty() && blank(field.back())) field.chop(1);
  return QString::fromLatin1(field);
}

QStringList fieldsOf(const TID31Object& v1) {
  QStringList fields{QString::number(v1.Present), QString::number(v1.Track), QString::number(v1.Genre()), v1.GenreName()};
  for (const QString* text : {&v1.Title, &v1.Artist, &v1.Album, &v1.Year, &v1.Comment, &v1.TrackText})
    fields << *text << QString::number(text->isNull());
  return fields;
}

// Every file of a folder is read into the same tag, its texts written over those of the file
// before: a text of every length (shorter and longer than the one before, empty, the widest)
// reads as it does into a new tag, and texts handed out before stay as they were.
TEST(ID3v1Read, ATagReadOverAndOverGivesWhatANewTagGives) {
  const QByteArray pattern = QByteArray("\xC9t\xE9 d'\xFF\xA0 caf\xE9 ") + QByteArray("abcdefghijklmnopqrstuvwxyz0123");
  std::vector<QByteArray> tags;
  for (const int length : {0, 1, 2, 7, 8, 9, 15, 16, 17, 23, 24, 29, 30, 5, 30, 0}) {
    const QByteArray text = pattern.left(length);
    const QByteArray other = pattern.mid(3, 30 - length);
    const QByteArray year = length % 3 == 0 ? QByteArray("1999") : length % 3 == 1 ? QByteArray(" 7") : QByteArray();
    QByteArray tag = makeTag(text, year, other.left(28), length % 2 ? 0 : 0x41, quint8(length), quint8(length * 9));
    tag.replace(33, 30, text.leftJustified(30, '\0'));                          // artist as long as the title
    tag.replace(63, 30, (" \t" + text + "\0junk ").left(30).leftJustified(30, ' '));  // album among blanks and junk
    tags.push_back(tag);
  }
  for (const bool clearBetween : {false, true}) {
    SCOPED_TRACE(clearBetween ? "cleared between reads" : "read over");
    TID31Object reused;
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < tags.size(); ++i) {
        const QByteArray& tag = tags[pass == 0 ? i : tags.size() - 1 - i];
        SCOPED_TRACE(tag.toHex().toStdString());
        const TID31Object before = reused;  // a copy shares the texts it was handed
        const QStringList beforeFields = fieldsOf(before);
        if (clearBetween) reused.Clear();
        ASSERT_TRUE(reused.ReadFromBytes(tag));
        TID31Object fresh;
        ASSERT_TRUE(fresh.ReadFromBytes(tag));
        EXPECT_EQ(fieldsOf(reused), fieldsOf(fresh));
        EXPECT_EQ(reused.Title, tidiedByHand(tag.mid(3, 30)));
        EXPECT_EQ(reused.Artist, tidiedByHand(tag.mid(33, 30)));
        EXPECT_EQ(reused.Album, tidiedByHand(tag.mid(63, 30)));
        EXPECT_EQ(reused.Comment, tidiedByHand(tag.mid(97, tag[125] == 0 || quint8(tag[125]) == 255 ? 28 : 30)));
        EXPECT_EQ(fieldsOf(before), beforeFields);
        EXPECT_EQ(writeTag(reused), writeTag(fresh));
      }
    }
    reused.Clear();
    EXPECT_EQ(fieldsOf(reused), fieldsOf(TID31Object()));
  }
}

TEST(ID3v1Genre, UnnamedBytesReadAsNoneButSurviveUntilEdited) {
  struct Case {
    quint8 byte;
    quint8 genre;
    const char* name;
  };
  const Case cases[] = {{17, 17, "Rock"}, {0, 0, "Blues"}, {147, 147, "Synthpop"},
                        {148, 255, ""},   {191, 255, ""},  {255, 255, ""}};
  for (const Case& c : cases) {
    const QByteArray tag = makeTag("T", "2001", "c", 0, 3, c.byte);
    TID31Object v1 = readTag(tag);
    EXPECT_EQ(v1.Genre(), c.genre) << int(c.byte);
    EXPECT_EQ(v1.GenreName(), c.name) << int(c.byte);
    EXPECT_EQ(writeTag(v1), tag) << "unchanged tag written back byte for byte, genre " << int(c.byte);
  }

  TID31Object edited = readTag(makeTag("T", "2001", "c", 0, 3, 200));
  edited.SetGenreName("rock");
  EXPECT_EQ(edited.Genre(), 17);
  EXPECT_EQ(quint8(writeTag(edited).at(127)), 17);
  edited.SetGenre(255);
  EXPECT_EQ(edited.GenreName(), "");
  EXPECT_EQ(quint8(writeTag(edited).at(127)), 255);

  TID31Object cleared = readTag(makeTag("T", "2001", "c", 0, 3, 200));
  cleared.SetGenre(200);
  EXPECT_EQ(quint8(writeTag(cleared).at(127)), 255) << "setting an unnamed index means no genre";
}

TEST(ID3v1Write, LaysOutBlockWithMarkerPaddingAndNormalisedYear) {
  TID31Object v1 = readTag(makeTag("Title" + QByteArray(25, ' '), "    ", "Short", 0xFF, 0x00, 17));
  const QByteArray out = writeTag(v1);
  EXPECT_EQ(out.left(3), "TAG");
  EXPECT_EQ(out.mid(3, 30), "Title" + QByteArray(25, '\0'));
  EXPECT_EQ(out.mid(93, 4), QByteArray(4, '\0'));
  EXPECT_EQ(v1.Year, QString(4, QChar(0)));
  EXPECT_EQ(out.mid(97, 28), "Short" + QByteArray(23, '\0'));
  EXPECT_EQ(out.right(3), QByteArray("\xFF\x00\x11", 3));

  struct YearCase {
    const char* in;
    QByteArray out;
  };
  const YearCase years[] = {{"1999", "1999"}, {"0", QByteArray(4, '\0')}, {"0000", QByteArray(4, '\0')},
                            {" 0 ", QByteArray(4, '\0')}, {"", QByteArray(4, '\0')}, {"12345", "1234"}};
  for (const YearCase& y : years) {
    TID31Object t;
    t.Year = y.in;
    EXPECT_EQ(writeTag(t).mid(93, 4), y.out) << y.in;
  }

  TID31Object v11;
  v11.Title = QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac and a title that is far too long");
  v11.Comment = QString(40, 'c');
  v11.Track = 9;
  const QByteArray v11Bytes = writeTag(v11);
  // A character ISO-8859-1 lacks is never written as a stand-in: the field stays empty.
  EXPECT_EQ(v11Bytes.mid(3, 30), QByteArray(30, '\0'));
  EXPECT_EQ(v11Bytes.mid(97, 28), QByteArray(28, 'c'));
  EXPECT_EQ(v11Bytes.mid(125, 3), QByteArray("\x00\x09\xFF", 3));
}

TEST(ID3v1Write, LongCommentWithoutTrackKeepsAllThirtyCharacters) {
  const QByteArray v10 = makeTag("T", "1999", kComment28, 'A', 'B', 1);
  TID31Object v1 = readTag(v10);
  EXPECT_EQ(writeTag(v1), v10);

  TID31Object padded;
  padded.Comment = QString("pad") + QString(27, QChar(0));
  EXPECT_EQ(writeTag(padded).mid(125, 2), QByteArray("\xFF\x00", 2));

  TID31Object markerLike;
  markerLike.Comment = QString::fromLatin1(kComment28 + "\xFFZ");
  const QByteArray cut = writeTag(markerLike);
  EXPECT_EQ(cut.mid(97, 28), kComment28);
  EXPECT_EQ(readTag(cut).Comment, QString::fromLatin1(kComment28));
}

TEST(ID3v1Stream, ShortOrTaglessStreamsEndCleanly) {
  struct Case {
    const char* name;
    QByteArray data;
    bool hasTag;
  };
  const Case cases[] = {
      {"empty", QByteArray(), false},
      {"three bytes TAG", "TAG", false},
      {"127 bytes", "TAG" + QByteArray(124, 'x'), false},
      {"exactly one tag", "TAG" + QByteArray(125, 'x'), true},
      {"tag after audio", QByteArray(500, 'a') + "TAG" + QByteArray(125, 'x'), true},
      {"no tag", QByteArray(500, 'a'), false},
      {"lower-case tag", QByteArray(10, 'a') + "tag" + QByteArray(125, 'x'), false},
  };
  for (const Case& c : cases) {
    QByteArray data = c.data;
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    EXPECT_EQ(TID31Object::HasTag(buf), c.hasTag) << c.name;
    if (c.hasTag) {
      EXPECT_EQ(buf.pos(), data.size() - 125) << c.name;
    }
  }

  QByteArray cutShort = "TAG" + QByteArray(60, 'x');
  QBuffer buf(&cutShort);
  buf.open(QIODevice::ReadOnly);
  TID31Object v1;
  v1.Title = "stale";
  EXPECT_FALSE(v1.ReadFromStream(buf));
  EXPECT_FALSE(v1.Present);
  EXPECT_EQ(v1.Title, "");
}

TEST(ID3v1Stream, CopyToCarriesEveryField) {
  TID31Object source = readTag(makeTag("Title", "1987", "note", 0, 4, 200));
  TID31Object dest;
  source.CopyTo(dest);
  EXPECT_TRUE(dest.Present);
  EXPECT_EQ(dest.Title, "Title");
  EXPECT_EQ(dest.Year, "1987");
  EXPECT_EQ(dest.TrackText, "4");
  EXPECT_EQ(writeTag(dest), writeTag(source));
}

// mutagen, an independent reader, must see what we wrote.
QJsonObject readWithMutagen(const QString& path) {
  const char* script =
      "import sys, json, mutagen.id3 as i\n"
      "t = i.ID3(sys.argv[1])\n"
      "print(json.dumps({k: str(t[k]) for k in ('TIT2','TPE1','TALB','TDRC','TRCK','TCON') if k in t} |"
      " {'COMM': str(t.getall('COMM')[0]) if t.getall('COMM') else ''}))\n";
  QProcess py;
  py.start("/usr/bin/python3", {"-c", script, path});
  if (!py.waitForFinished(60000) || py.exitCode() != 0) {
    ADD_FAILURE() << py.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
}

TEST(ID3v1Interop, MutagenReadsWhatWeWrite) {
  if (!QFile::exists("/usr/bin/python3")) FAIL() << "no python3" << " (scripts/setup.sh installs it)";
  QTemporaryDir dir;
  struct Case {
    quint8 track;
    const char* trck;  // empty: mutagen must see no track
  };
  const Case cases[] = {{5, "5"}, {TID31Object::NoTrack, ""}};
  for (const Case& c : cases) {
    TID31Object v1;
    v1.Title = QString::fromUtf8("Caf\xc3\xa9 au lait");
    v1.Artist = "Artist";
    v1.Album = "Album";
    v1.Year = "2004";
    v1.Comment = "A comment";
    v1.Track = c.track;
    v1.SetGenreName("Rock");
    const QString path = dir.filePath(QString("track%1.mp3").arg(c.track));
    ASSERT_TRUE(platform::safeWriteFile(path, QByteArray(1000, '\0') + writeTag(v1)));

    const QJsonObject m = readWithMutagen(path);
    EXPECT_EQ(m["TIT2"].toString(), v1.Title);
    EXPECT_EQ(m["TPE1"].toString(), "Artist");
    EXPECT_EQ(m["TALB"].toString(), "Album");
    EXPECT_EQ(m["TDRC"].toString(), "2004");
    EXPECT_EQ(m["COMM"].toString(), "A comment");
    EXPECT_EQ(m["TCON"].toString(), "Rock");
    EXPECT_EQ(m["TRCK"].toString(), c.trck);
  }
}

// Writes an ID3v1 tag with mutagen from ID3v2 frames ("TIT2=..." arguments) behind tag-free
// audio, then takes the ID3v2 tag away again: a file with an ID3v1 tag only, as another
// program lays it out.
void writeV1WithMutagen(const QString& path, const QStringList& frames) {
  const char* script =
      "import sys, mutagen.id3 as i\n"
      "t = i.ID3()\n"
      "for a in sys.argv[2:]:\n"
      "    k, v = a.split('=', 1)\n"
      "    t.add(getattr(i, k)(encoding=3, text=[v]))\n"
      "t.save(sys.argv[1], v1=2)\n"
      "i.delete(sys.argv[1], delete_v1=False, delete_v2=True)\n";
  QProcess py;
  py.start("/usr/bin/python3", QStringList{"-c", script, path} + frames);
  ASSERT_TRUE(py.waitForFinished(60000) && py.exitCode() == 0) << py.readAllStandardError().toStdString();
}

// The ID3v1 fields as the quick and the full load give them, and the unified getters that
// fall back to them (the files have no ID3v2 tag).
QStringList v1Fields(TMP3Object& o, const QString& path, bool quick) {
  EXPECT_TRUE(quick ? o.QuickLoadFromFile(path) : o.LoadFromFile(path));
  const TID31Object& v1 = *o.ID3v1Tag;
  return {QString::number(v1.Present), v1.Title,   v1.Artist,     v1.Album,
          v1.Year,                     v1.Comment, v1.TrackText,  QString::number(v1.Track),
          QString::number(v1.Genre()), v1.GenreName(), o.GetUnifiedTitle(), o.GetUnifiedGenre()};
}

QStringList v1Fields(const QString& path, bool quick) {
  TMP3Object o;
  return v1Fields(o, path, quick);
}

// Every file of a list passes through the ID3v1 reader's tidying: fields padded with blanks
// or NULs, bytes left behind a NUL, leading NULs, control characters, ISO-8859-1 letters,
// every kind of track byte and genre byte, read alike by the quick and the full load, as
// written by mutagen and byte by byte.
TEST(ID3v1Read, QuickAndFullLoadsTidyEveryFieldAlike) {
  if (!QFile::exists("/usr/bin/python3")) FAIL() << "no python3" << " (scripts/setup.sh installs it)";
  QTemporaryDir dir;
  const QByteArray audio = streamFixtureBytes(QStringLiteral("cbr_mpeg1_l3.mp3"));
  ASSERT_FALSE(audio.isEmpty());
  struct Case {
    QByteArray tag;        // written as it stands; empty: written by mutagen from `frames`
    QStringList frames;
    QStringList expected;  // as v1Fields lists them
  };
  const QString cafe = QString::fromUtf8("Caf\xc3\xa9 \xc3\x9e\xc3\xbf");
  const QString xs(30, QLatin1Char('x'));
  const QString high = QString::fromLatin1("\xA0\xFF");
  const QString control = QString::fromLatin1("Tab\x1f\x7f");
  const Case cases[] = {
      {{},
       {"TIT2=Title   ", "TPE1=  Artist", "TALB=" + cafe, "TDRC=1999", "TRCK=7", "TCON=Rock"},
       {"1", "Title", "Artist", cafe, "1999", "", "7", "7", "17", "Rock", "Title", "Rock"}},
      {{}, {"TIT2=" + xs + "yz", "TRCK=255", "TCON=Not a genre"}, {"1", xs, "", "", "0", "", "255", "255", "255", "", xs, ""}},
      {makeTag(QByteArray("Abc \0junk", 9), "    ", QByteArray("\0\0lead", 6), 0, 0, 0),
       {},
       {"1", "Abc", "Artist", "Album", "0", "lead", "0", "0", "0", "Blues", "Abc", "Blues"}},
      {makeTag("\x01\t Tab\x1f\x7f", QByteArray("2\0x9", 4), QByteArray(28, ' '), 0xFF, 0x00, 147),
       {},
       {"1", control, "Artist", "Album", "2", "", "", "255", "147", "Synthpop", control, "Synthpop"}},
      {makeTag(QByteArray(30, '\0'), QByteArray(4, '\0'), kComment28, 0x41, 0xE9, 148),
       {},
       {"1", "", "Artist", "Album", "0", QString::fromLatin1(kComment28 + "A\xE9"), "", "255", "255", "", "", ""}},
      {makeTag("\xA0\xFF", "1234", QByteArray(27, '\0') + 'z', 0x00, 0xFF, 255),
       {},
       {"1", high, "Artist", "Album", "1234", "z", "255", "255", "255", "", high, ""}},
  };
  int number = 0;
  for (const Case& c : cases) {
    const QString path = dir.filePath(QStringLiteral("v1_%1.mp3").arg(++number));
    SCOPED_TRACE(path.toStdString());
    if (c.tag.isEmpty()) {
      ASSERT_TRUE(platform::safeWriteFile(path, audio));
      writeV1WithMutagen(path, c.frames);
    } else {
      ASSERT_TRUE(platform::safeWriteFile(path, audio + c.tag));
    }
    const QStringList quick = v1Fields(path, true);
    EXPECT_EQ(quick, v1Fields(path, false));
    EXPECT_EQ(quick, c.expected);
  }

  // One object for the whole folder, as the list keeps it, reading the files in turn, back
  // and forth: each file's fields as a new object reads them.
  TMP3Object reused;
  reused.SetFolderRun(true);
  for (const int step : {1, -1}) {
    for (int i = step > 0 ? 0 : number - 1; i >= 0 && i < number; i += step) {
      const QString path = dir.filePath(QStringLiteral("v1_%1.mp3").arg(i + 1));
      SCOPED_TRACE(path.toStdString());
      EXPECT_EQ(v1Fields(reused, path, true), cases[i].expected);
    }
  }
}

}  // namespace
