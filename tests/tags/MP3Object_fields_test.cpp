// The accessors of the audio file object: tags set through them read back in independent
// readers (python3-mutagen, vorbiscomment), the getters that combine the tags choose the
// right one, and index operations never reach outside their lists.
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "id32_tag_builder.h"
#include "mp3object_testing.h"
#include "support/mutagen_peer.h"
#include "support/process_io.h"
#include "support/scripted_dialogs.h"
#include "support/settled_files.h"
#include "platform/read_file.h"
#include "support/file_bytes.h"
#include "tags/OggVorbisAudioTypeUnit.h"
#include "tags/mpeg_stream_data.h"
#include "tags/id32_textframe.h"
#include <QBuffer>

using namespace mp3test;

namespace {

// Reads the first text value of a frame in the mutagen dump. An absent frame or an empty list
// falls through the JSON defaults to an empty string, so a lost frame shows up as a failed
// comparison and not as a crash.
QString first(const QJsonObject& frames, const char* key) {
  return frames[QLatin1String(key)].toObject()["text"].toArray().at(0).toString();
}

TEST(MP3ObjectFields, TagSetThroughAccessorsReadsBackInMutagen) {
  if (!peer::haveMutagen()) FAIL() << "python3-mutagen is not installed" << " (scripts/setup.sh installs it)";
  QTemporaryDir dir;
  ScriptedDialogs dialogs;
  const QString picture = dir.filePath("cover.png");
  // The explicit length of 30 covers the 8 bytes of the PNG signature, 21 of text and the
  // literal's closing NUL, so the round trip also has a zero byte at the end to preserve.
  const QByteArray pictureBytes("\x89PNG\r\n\x1a\n-not-really-a-picture", 30);
  {
    // The inner scope closes the file, and so flushes it, before SetPicture is given its path.
    QFile f(picture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pictureBytes);
  }
  for (bool v24 : {true, false}) {
    SCOPED_TRACE(v24 ? "ID3v2.4" : "ID3v2.3");
    const QString path = copyFixture(dir, "cbr_mpeg1_l3.mp3", "song.mp3");
    TMP3Object tag(v24);
    tag.SetTitle(QString::fromUtf8("Grüße – 日本"));
    tag.SetArtist(QString::fromUtf8("Артист"));
    tag.SetAlbum(QStringLiteral("Album"));
    tag.SetTrackNumber(3);
    tag.SetTrackCount(12);
    tag.SetCDNumber(1);
    tag.SetCDCount(2);
    tag.SetGenre(QStringLiteral("Trip-Hop"));
    tag.SetRecordingYear(1999, true);
    tag.SetCommentCount(1);
    tag.SetComment(0, QStringLiteral("deu"), QStringLiteral("Notiz"), QString::fromUtf8("schön €"));
    tag.SetTXXXByDescription(TMP3Object::RatingDescription, QStringLiteral("4"));
    tag.SetLyricsCount(1);
    tag.SetLyrics(0, QStringLiteral("eng"), QStringLiteral("words"), QStringLiteral("la\r\nla"));
    tag.SetWXXXCount(1);
    tag.SetWXXX(0, QStringLiteral("Home"), QStringLiteral("http://example.org/"));
    tag.SetPictureCount(1);
    ASSERT_TRUE(tag.SetPicture(0, QStringLiteral("Front"), 3, QStringLiteral("PNG"), picture));
    if (!v24) tag.MakeID3v23Compatible();
    const QString cache = dir.filePath("song.ID32");
    // The tag takes two steps to reach the audio file: it is saved to a cache file, then an object
    // that never held these values writes the cache into the song, with the size taken from the
    // cache file. Nothing left in memory can help the checks below.
    ASSERT_TRUE(tag.SaveID32(cache));
    TMP3Object commit;
    ASSERT_TRUE(commit.WriteLargerCachedTag(path, cache, -1, commit.GetTagSizeOfFile(cache), 64));

    const auto doc = peer::runMutagen(peer::frameDumpScript, {path});
    ASSERT_TRUE(doc);
    const QJsonObject f = doc->object()["frames"].toObject();
    EXPECT_EQ(doc->object()["version"].toInt(), v24 ? 4 : 3);
    EXPECT_EQ(first(f, "TIT2"), QString::fromUtf8("Grüße – 日本"));
    EXPECT_EQ(first(f, "TPE1"), QString::fromUtf8("Артист"));
    EXPECT_EQ(first(f, "TALB"), QStringLiteral("Album"));
    // Number and count are set by separate calls but share one frame, so 3 and 12 must come out
    // joined as 3/12; the disc frame works the same way.
    EXPECT_EQ(first(f, "TRCK"), QStringLiteral("3/12"));
    EXPECT_EQ(first(f, "TPOS"), QStringLiteral("1/2"));
    EXPECT_EQ(first(f, "TCON"), QStringLiteral("Trip-Hop"));
    // TDRC is the v2.4 name of the year frame. It is expected in both rounds because mutagen by
    // default turns v2.3 frames into their v2.4 equivalents, while the version it reports stays 3.
    EXPECT_EQ(first(f, "TDRC"), QStringLiteral("1999"));
    EXPECT_EQ(first(f, "COMM:Notiz:deu"), QString::fromUtf8("schön €"));
    EXPECT_EQ(first(f, "TXXX:#Vantor2 Rating"), QStringLiteral("4"));
    // The dump gives the lyrics as one plain string and not as a list, so first() does not fit
    // here. The CR LF pair has to survive unchanged.
    EXPECT_EQ(f["USLT:words:eng"].toObject()["text"].toString(), QStringLiteral("la\r\nla"));
    EXPECT_EQ(f["WXXX:Home"].toObject()["url"].toString(), QStringLiteral("http://example.org/"));
    const QJsonObject apic = f["APIC:Front"].toObject();
    EXPECT_EQ(apic["mime"].toString(), QStringLiteral("image/png"));
    EXPECT_EQ(apic["type"].toInt(), 3);
    EXPECT_EQ(apic["data"].toString(), QString::fromLatin1(pictureBytes.toHex()));

    // And back through our own load, with the picture extracted beside the file.
    TMP3Object back;
    back.LoadFromFile(path);
    // The rating is stored as the text 4 in a TXXX frame; the load gives it back as a number and
    // as its wording.
    EXPECT_EQ(back.GetRating(), 4);
    EXPECT_EQ(back.GetRatingText(), QStringLiteral("Very Good"));
    EXPECT_EQ(back.GetCommentLanguage(0), QStringLiteral("German"));
    // The returned name is that of the file just written, and it is empty when nothing was
    // written. The second call below therefore returns an empty name, since the first one's file
    // is still there.
    const QString extracted = back.ExtractPicture(path, 0);
    ASSERT_FALSE(extracted.isEmpty());
    EXPECT_EQ(readAll(extracted), pictureBytes);
    EXPECT_TRUE(back.ExtractPicture(path, 0).isEmpty()) << "an existing file is never overwritten";
    // Both rounds extract beside the same song path. If the picture stayed, the v2.3 round would
    // find it, get an empty name and stop at the assertion above.
    QFile::remove(extracted);
  }
}

TEST(MP3ObjectFields, OggCommentsReadBackInVorbiscomment) {
  QTemporaryDir dir;
  const QString ogg = copyFixture(dir, "vorbis_q0.ogg", "song.ogg");
  TMP3Object tag;
  tag.SetTitle(QString::fromUtf8("Tïtel ☺"));
  tag.SetArtist(QStringLiteral("Artist"));
  tag.SetTrackNumber(7);
  tag.SetRecordingYear(2001, true);
  tag.SetStudio(QStringLiteral("Studio"));
  // The new values travel in an ID3 cache file even for an Ogg target: one object fills and saves
  // the cache, and another, which has loaded the Ogg file, turns it into comments.
  const QString cache = dir.filePath("song.ID32");
  ASSERT_TRUE(tag.SaveID32(cache));

  TMP3Object obj;
  obj.LoadFromFile(ogg);
  ASSERT_NE(obj.OggReader(), nullptr);
  ASSERT_TRUE(obj.SaveOggComments(ogg, cache, dir.filePath("tmp.ogg")));

  const auto run = runTool(QStringLiteral("vorbiscomment"), {QStringLiteral("-l"), ogg});
  if (!run) FAIL() << "vorbiscomment is not installed" << " (scripts/setup.sh installs it)";
  ASSERT_EQ(run->exitCode, 0) << run->output.toStdString();
  // The names show the mapping from ID3 to comments: the recording year becomes DATE and the
  // studio becomes LOCATION.
  for (const char* line : {"TITLE=Tïtel ☺", "ARTIST=Artist", "TRACKNUMBER=7", "DATE=2001", "LOCATION=Studio"})
    // Comment names are case-blind.
    EXPECT_TRUE(run->output.contains(QString::fromUtf8(line), Qt::CaseInsensitive))
        << line << "\n" << run->output.toStdString();

  TMP3Object back;
  back.LoadFromFile(ogg);
  EXPECT_EQ(back.GetUnifiedTitle(), QString::fromUtf8("Tïtel ☺"));
  // A track from Ogg comments comes back as it was stored, 7, whereas the ID3 cases further down
  // expect two digits, such as 07.
  EXPECT_EQ(back.GetUnifiedTrack(), QStringLiteral("7"));
  EXPECT_EQ(back.GetTagTypes(), TMP3Object::OggWithComments);
  ASSERT_TRUE(back.WipeOggComments(ogg, QString()));
  TMP3Object wiped;
  wiped.LoadFromFile(ogg);
  EXPECT_EQ(wiped.GetFileTagTypes(), 0);
}

// An object with the given tags, as a load would leave it.
struct Tags {
  QString v2Title, v1Title;
  // When both are 0, fill() sets neither, which leaves the ID3v2 track unset.
  int track = 0, total = 0;
  // -1 leaves the ID3v1 track unset; 0 and above are stored, so 0 can be told apart from no track.
  int v1Track = -1;
  bool hasV2 = true, hasV1 = true;
};

// Puts an object into a chosen state without a file: the two presence flags are set by hand, then
// the values go in through the ordinary setters. Calling it on an object that has loaded a file
// changes the ID3 side and leaves the Ogg comments as they are.
void fill(TMP3Object& obj, const Tags& t) {
  obj.ID3v2Tag->HasTag = t.hasV2;
  obj.ID3v1Tag->Present = t.hasV1;
  obj.SetTitle(t.v2Title);
  obj.SetID3v1Title(t.v1Title);
  // After a real load the ID3v1 title is bare text, so anything from the first NUL on is cut from
  // what the setter stored.
  obj.ID3v1Tag->Title = CutAtNul(obj.ID3v1Tag->Title);
  // One nonzero value is enough to set both: track 3 with total 0 still stores the count 0, and
  // the getter then answers 03 with no slash.
  if (t.track || t.total) {
    obj.SetTrackNumber(t.track);
    obj.SetTrackCount(t.total);
  }
  if (t.v1Track >= 0) {
    obj.SetID3v1TrackNumber(quint8(t.v1Track), true);
  }
}

TEST(MP3ObjectFields, UnifiedGettersPreferID3v2ThenID3v1) {
  struct Case {
    const char* name;
    Tags tags;
    QString title;
    // True whenever the ID3v2 title is empty, even if the ID3v1 title is empty too, as the last
    // case shows.
    bool titleFromID3v1;
    QString track;
  };
  // Trailing values left out of a row keep the defaults of Tags: no ID3v1 track and both tags
  // present. The third row turns ID3v2 off and gives ID3v1 track 7, so the answer 07 can only come
  // from ID3v1; the first row joins 3 and 12 into 03/12.
  const Case cases[] = {
      {"both titles", {"Two", "One", 3, 12}, "Two", false, "03/12"},
      {"empty ID3v2 title", {"", "One", 3, 0}, "One", true, "03"},
      {"ID3v1 only", {"", "One", 0, 0, 7, false, true}, "One", true, "07"},
      {"track 0 of 0", {"Two", "", 0, 0}, "Two", false, ""},
      {"neither", {"", "", 0, 0, -1, false, false}, "", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMP3Object obj;
    fill(obj, c.tags);
    bool fromV1 = false;
    EXPECT_EQ(obj.GetUnifiedTitleEx(fromV1), c.title);
    EXPECT_EQ(fromV1, c.titleFromID3v1);
    EXPECT_EQ(obj.GetUnifiedTitle(), c.title);
    EXPECT_EQ(obj.GetUnifiedTrack(), c.track);
  }

  // Track count comes from ID3v2 alone.
  TMP3Object noTotal;
  // The last value gives ID3v1 a track number of 9, which must not leak into the count.
  fill(noTotal, {"T", "", 3, 0, 9});
  EXPECT_EQ(noTotal.GetUnifiedTrackCount(), 0);

  // An Ogg Vorbis file answers from its comments, whatever the ID3 tags say.
  QTemporaryDir dir;
  TMP3Object ogg;
  ogg.LoadFromFile(copyFixture(dir, "vorbis_q0.ogg", "a.ogg"));
  // Both ID3 tags are marked present and carry titles, so the Ogg title has something to win
  // against.
  fill(ogg, {"Two", "One", 3, 12});
  ogg.SetOggTitle(QStringLiteral("Ogg"));
  EXPECT_EQ(ogg.GetUnifiedTitle(), QStringLiteral("Ogg"));
}

TEST(MP3ObjectFields, FieldsByName) {
  struct Case {
    const char* name;
    bool hasV2, hasV1;
    QString v2Expected, v1Expected;
  };
  // A field set by name goes only into tags that are present and have such a field. Title without
  // ID3v2 reaches ID3v1 alone; Subtitle without ID3v2 is stored nowhere, because ID3v1 has no
  // place for it.
  const Case cases[] = {
      {"Artist", true, true, "Val", "Val"},
      {"Title", false, true, "", "Val"},
      {"Subtitle", false, true, "", ""},
      {"Remix", true, false, "Val", ""},
      {"Unknown", true, true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMP3Object obj;
    obj.ID3v2Tag->HasTag = c.hasV2;
    obj.ID3v1Tag->Present = c.hasV1;
    obj.SetFieldByName(QLatin1String(c.name), QStringLiteral("Val"));
    // A marker value: for an unknown name GetFieldByName must leave the caller's string alone and
    // not clear it.
    QString v2 = QStringLiteral("untouched");
    obj.GetFieldByName(QLatin1String(c.name), v2);
    const QString name = QLatin1String(c.name);
    // The values are read back through the dedicated accessors, not by name, so a name wired to
    // the wrong field in both directions would still be caught.
    const QString id3v2 = name == "Artist" ? obj.GetArtist() : name == "Title" ? obj.GetTitle()
                        : name == "Subtitle" ? obj.GetSubtitle() : name == "Remix" ? obj.GetRemix() : QString();
    const QString id3v1 = name == "Artist" ? CutAtNul(obj.GetID3v1Artist())
                        : name == "Title" ? CutAtNul(obj.GetID3v1Title()) : QString();
    EXPECT_EQ(id3v2, c.v2Expected);
    EXPECT_EQ(id3v1, c.v1Expected);
    if (name == "Unknown") {
      EXPECT_EQ(v2, QStringLiteral("untouched"));
    }
  }

  TMP3Object genre;
  genre.ID3v2Tag->HasTag = true;
  genre.ID3v1Tag->Present = true;
  genre.SetFieldByName("Genre", "Rock");
  EXPECT_EQ(genre.GetGenre(), QStringLiteral("Rock"));
  EXPECT_EQ(genre.ID3v1Tag->Genre(), 17);
  // A name outside the ID3v1 genre list must replace the earlier 17 with 255, or the ID3v1 tag
  // would go on saying Rock.
  genre.SetFieldByName("Genre", "No such genre");
  EXPECT_EQ(genre.ID3v1Tag->Genre(), 255);

  TMP3Object comment;
  comment.ID3v2Tag->HasTag = true;
  // The object has no comment yet, so setting the field by name has to create one, with the fixed
  // description checked below.
  comment.SetFieldByName("Comment", "Text");
  ASSERT_EQ(comment.GetCommentCount(), 1);
  EXPECT_EQ(comment.GetCommentDescription(0), QStringLiteral("Auto created by Vantor2"));
  EXPECT_EQ(comment.GetCommentText(0), QStringLiteral("Text"));
}

// Index operations outside a list, pictures after a quick load and the small rules.
TEST(MP3ObjectFields, IndexesOutsideTheListsAndSmallRules) {
  TMP3Object obj;
  obj.SetCommentCount(1);
  obj.SetLyricsCount(1);
  // With one comment and one lyrics entry, 1 is the first index past the end, -1 lies before the
  // start and 1000 far beyond. For pictures and TXXX, whose lists are empty, all three are outside
  // as well.
  for (int index : {-1, 1, 1000}) {
    EXPECT_EQ(obj.GetCommentText(index), QString());
    EXPECT_EQ(obj.GetCommentLanguage(index), QString());
    EXPECT_EQ(obj.GetLyricsText(index), QString());
    EXPECT_EQ(obj.GetPictureDescription(index), QString());
    EXPECT_EQ(obj.GetTXXXValue(index), QString());
    obj.SetComment(index, "eng", "d", "t");
    obj.SetTXXX(index, "d", "v");
  }
  // The setters called above must not have grown a list to reach their index: the counts stay 1
  // and 0.
  EXPECT_EQ(obj.GetCommentCount(), 1);
  EXPECT_EQ(obj.GetTXXXCount(), 0);

  // Quick load counts pictures, keeps none: picture operations behave as out of range.
  QTemporaryDir dir;
  ScriptedDialogs dialogs;
  const QString path = copyFixture(dir, "cbr_mpeg1_l3.mp3", "p.mp3");
  TMP3Object pic(true);
  pic.SetTitle("x");
  pic.SetPictureCount(1);
  const QString png = dir.filePath("c.png");
  {
    QFile f(png);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("data");
  }
  ASSERT_TRUE(pic.SetPicture(0, "", 3, "png", png));
  ASSERT_TRUE(pic.SaveID32(dir.filePath("c.ID32")));
  ASSERT_TRUE(TMP3Object().WriteLargerCachedTag(path, dir.filePath("c.ID32"), -1,
                                                 pic.GetTagSizeOfFile(dir.filePath("c.ID32")), 0));
  TMP3Object quick;
  quick.QuickLoadFromFile(path);
  EXPECT_EQ(quick.GetPictureCount(), 1);
  EXPECT_EQ(quick.GetPictureTypeName(0), QString());
  EXPECT_TRUE(quick.ExtractPicture(path, 0).isEmpty());
  // The saved picture does have type 3, but the search goes through the kept pictures, and a quick
  // load keeps none.
  EXPECT_EQ(quick.FindPictureByType(3), -1);

  TMP3Object small;
  small.SetArtist("");
  EXPECT_FALSE(small.HasArtist());
  small.SetArtist(" A ");
  EXPECT_EQ(small.GetArtist(), QStringLiteral("A"));
  // An empty genre still counts as present, unlike the empty artist above.
  small.SetGenre("");
  EXPECT_TRUE(small.HasGenre());
  small.SetTXXXByDescription(TMP3Object::RatingDescription, "7");
  EXPECT_EQ(small.GetRating(), 7);
  // A rating of 7 is kept as a number but has no wording. Text that is not a number, such as x
  // below, counts as 0, which does have one: Unrated.
  EXPECT_EQ(small.GetRatingText(), QString());
  small.SetTXXXByDescription(TMP3Object::RatingDescription, "x");
  EXPECT_EQ(small.GetRating(), 0);
  EXPECT_EQ(small.GetRatingText(), QStringLiteral("Unrated"));
  // One character more than the 28 the ID3v1 comment keeps; ID3v1.1 uses the field's last two
  // bytes for a zero and the track number.
  small.SetID3v1Comment(QString(29, u'c'));
  EXPECT_EQ(CutAtNul(small.GetID3v1Comment()).size(), 28);
  small.SetRecordingYear(1, true);
  EXPECT_EQ(small.GetRecordingYearValue(), 1);
  EXPECT_EQ(small.GetRecordingYear(), QStringLiteral("0001"));
  // The same year 1 that the recording year accepts, and pads to 0001, reads back as 0 from the
  // release year.
  small.SetReleaseYear(1, true);
  EXPECT_EQ(small.GetReleaseYearValue(), 0);
  EXPECT_EQ(small.GetMCDIOffsetList(), QStringLiteral("150 "));
}

}  // namespace

namespace {

// A buffer that counts the bytes read from it.
class CountingBuffer : public QBuffer {
 public:
  using QBuffer::QBuffer;
  qint64 bytesRead = 0;

 protected:
  // Counts only bytes really taken from the buffer, so seeking past a picture adds nothing. The
  // test for n above 0 keeps a negative result, which signals an error or the end, out of the sum.
  qint64 readData(char* data, qint64 maxSize) override {
    const qint64 n = QBuffer::readData(data, maxSize);
    if (n > 0) bytesRead += n;
    return n;
  }
};

// The quick load counts pictures without reading their data, in both versions.
TEST(MP3ObjectFields, QuickLoadSkipsPictureData) {
  QTemporaryDir dir;
  const QString png = dir.filePath("big.png");
  {
    QFile f(png);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1 << 20, 'p'));
  }
  for (bool v24 : {true, false}) {
    TMP3Object tag(v24);
    tag.SetTitle(QStringLiteral("Title"));
    tag.SetPictureCount(2);
    ASSERT_TRUE(tag.SetPicture(0, "front", 3, "png", png));
    ASSERT_TRUE(tag.SetPicture(1, "back", 4, "png", png));
    tag.SetArtist(QStringLiteral("Artist"));
    QByteArray bytes;
    {
      QBuffer out(&bytes);
      out.open(QIODevice::WriteOnly);
      ASSERT_TRUE(tag.ID3v2Tag->SaveToStream(out, v24));
    }
    CountingBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TID32Object quick;
    quick.QuickLoadFromStream(in, QStringLiteral("mem"));
    EXPECT_EQ(quick.PictureCount, 2);
    EXPECT_EQ(quick.FrameAs<TTextFrame>(QStringLiteral("TIT2"))->Text, QStringLiteral("Title"));
    EXPECT_EQ(quick.FrameAs<TTextFrame>(QStringLiteral("TPE1"))->Text, QStringLiteral("Artist"));
    // The two pictures hold 1,048,576 bytes each, so reading even a small part of one breaks the
    // limit of 4096, while the headers and short texts fit well within it.
    EXPECT_LT(in.bytesRead, 4096) << "picture data was read";
    EXPECT_TRUE(quick.LoadErrors.isEmpty()) << quick.LoadErrors.join("\n").toStdString();
  }
}

}  // namespace

namespace {

TEST(MP3ObjectFields, FileKindComesFromTheExtensionInAnyCase) {
  // Only what follows the last dot of the last path part counts: /m.mp3/a has its dot in the
  // folder and fails, while /m/.mp3 passes with nothing before the dot. Case is ignored for ASCII
  // letters, but look-alike characters such as the Arabic-Indic three must not match.
  const std::pair<const char*, int> cases[] = {
      {"/m/a.mp3", TMP3Object::KindMPEG},       {"/m/a.MP2", TMP3Object::KindMPEG},
      {"/m/a.Mp1", TMP3Object::KindMPEG},       {"/m/a.mpc", TMP3Object::KindMusepack},
      {"/m/a.MP+", TMP3Object::KindMusepack},   {"/m/a.oGg", TMP3Object::KindOggVorbis},
      {"/m/.mp3", TMP3Object::KindMPEG},        {"a.mp3", TMP3Object::KindMPEG},
      {"/m.mp3/a", -1},                         {"/m/a.mp33", -1},
      {"/m/a.mp", -1},                          {"/m/a", -1},
      {"/m/a.mp3.bak", -1},                     {"/m/a.mp\u0663", -1},  // an Arabic-Indic three
      {"/m/a.\uff4dp3", -1},                    // a fullwidth m
      {"/m/a.m/3", -1},                         {"/m/a.m.3", -1},
      {"/m/a.mp/", -1},                         {"mp3", -1},
      {"", -1},                                 {"/m/a..mP3", TMP3Object::KindMPEG},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(TMP3Object::FileKindOf(QString::fromUtf8(name)), kind) << name;
}

// The quick load takes the frames from the blocks the file was read in, skipping the
// pictures: frames crossing a block's end, pictures between them, files of other layouts
// read in turn by one object -- each read as a full load of it reads. (The full load here
// reads the pictures too: every file counts as changed just now.)
TEST(MP3ObjectFields, QuickLoadOfFilesInTurnReadsWhatTheFullLoadReads) {
  using tagbuild::frame;
  const SettleTime hour(3600 * 1000);
  // A text frame in UTF-16 with a little-endian mark, as most taggers write them.
  const auto text = [](const char* id, const QString& value, bool v24) {
    // The body starts with encoding byte 1 for UTF-16 and the mark FF FE. Each character then
    // follows low byte first, so a T is added as 54 00.
    QByteArray body("\x01\xff\xfe", 3);
    for (const QChar c : value) body += char(c.unicode() & 0xFF), body += char(c.unicode() >> 8);
    return frame(id, body, v24);
  };
  const auto picture = [](int size, bool v24) {
    // These 13 bytes are encoding 0, the MIME type with its closing NUL, picture type 3 and an
    // empty description. The length must be given, since the literal starts with a NUL and would
    // otherwise end there.
    return frame("APIC", QByteArray("\0image/png\0\x03\0", 13) + QByteArray(size, 'p'), v24);
  };
  const QByteArray audio = streamFixtureBytes("cbr_mpeg1_l3.mp3");
  QTemporaryDir dir;
  struct Layout {
    const char* name;
    bool v24;
    int padding;
    QString longText;
    int pictures[2];
  };
  const Layout layouts[] = {
      {"long text crossing the first block", false, 300, QString(1500, u'\u00e9'), {5000, 100}},
      {"v2.4, small pictures, no padding", true, 0, QStringLiteral("short"), {10, 2000}},
      {"pictures only after the texts", true, 4000, QString(900, u'x'), {0, 0}},
      {"a picture first", false, 20, QStringLiteral("gain"), {3000, 0}},
  };
  // One object loads all the files in turn, so text or counts left over from an earlier layout
  // would show. The second round adds the step from the last layout back to the first.
  TMP3Object reused;
  reused.SetFolderRun(true);
  for (int round = 0; round < 2; ++round) {
    for (const Layout& l : layouts) {
      SCOPED_TRACE(l.name);
      QByteArray frames;
      // The layout's name decides where the first picture goes: a name starting with "a picture"
      // puts it ahead of the texts, any other name after the TXXX frame. Renaming a layout can
      // therefore change the file it builds.
      if (QByteArrayView(l.name).startsWith("a picture")) frames += picture(l.pictures[0], l.v24);
      frames += text("TIT2", QStringLiteral("Title ") + l.name, l.v24);
      // Encoding byte 3 marks UTF-8, followed by the description Gain, its NUL and the value. In
      // the first layout 1500 accented letters of two bytes each make 3000 bytes.
      frames += frame("TXXX", QByteArray("\x03Gain\0", 6) + l.longText.toUtf8(), l.v24);
      if (!QByteArrayView(l.name).startsWith("a picture") && l.pictures[0] > 0) frames += picture(l.pictures[0], l.v24);
      frames += text("TPE1", QStringLiteral("Artist"), l.v24);
      if (l.pictures[1] > 0) frames += picture(l.pictures[1], l.v24);
      frames += text("TALB", QString(300, u'a'), l.v24);
      // The distance from the array's start is the layout's index, giving 0.mp3 to 3.mp3. This
      // needs l to be a reference into the array and not a copy.
      const QString path = dir.filePath(QStringLiteral("%1.mp3").arg(&l - layouts));
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(tagbuild::tag(l.v24 ? 4 : 3, frames, l.padding) + audio);
      // Closing flushes the data, so both loads see the whole file.
      file.close();

      TMP3Object full;
      // The counter covers the whole process, so only the load itself may stand between the two
      // readings.
      qint64 before = bytesReadByThisProcess();
      ASSERT_TRUE(full.LoadFromFile(path));
      const qint64 fullRead = bytesReadByThisProcess() - before;
      before = bytesReadByThisProcess();
      ASSERT_TRUE(reused.QuickLoadFromFile(path));
      const qint64 quickRead = bytesReadByThisProcess() - before;
      // Less by the pictures, but for what the block that ends the texts read of them.
      const int pictures = l.pictures[0] + l.pictures[1];
      // Up to 2048 picture bytes may come along in a block with the texts. With 5000 and 100 bytes
      // the quick load must read at least 3052 fewer than the full one; the second layout's 2010
      // bytes are under the allowance and are not checked.
      if (pictures > 2048) {
        EXPECT_LE(quickRead, fullRead - (pictures - 2048)) << "the pictures were read";
      }
      EXPECT_TRUE(reused.ID3v2Tag->LoadErrors.isEmpty()) << reused.ID3v2Tag->LoadErrors.join("\n").toStdString();
      EXPECT_EQ(reused.GetUnifiedTitle(), full.GetUnifiedTitle());
      EXPECT_EQ(reused.GetUnifiedArtist(), QStringLiteral("Artist"));
      EXPECT_EQ(reused.GetUnifiedAlbum(), QString(300, u'a'));
      const int gain = reused.ID3v2Tag->FindTXXX(QStringLiteral("Gain"));
      ASSERT_GE(gain, 0);
      EXPECT_EQ(reused.ID3v2Tag->ListItem<TTXXXWXXXFrame>("TXXX", gain)->Value, l.longText);
      EXPECT_EQ(reused.ID3v2Tag->PictureCount, full.ID3v2Tag->PictureCount);
      EXPECT_EQ(reused.GetBitrate(), full.GetBitrate());
      EXPECT_EQ(reused.StreamReader->GetFirstFramePosition(), full.StreamReader->GetFirstFramePosition());
    }
  }
}

// The end of a file is read once: the trailing tags and the stream reader's look for the
// encoder's signature in the last frames share one read. A file whose encoder is named at
// its end is loaded with as many reads as one whose VBR header names it, and gives the
// encoder and the ID3v1 tag that readers of each alone give.
TEST(MP3ObjectFields, TheEndOfTheFileIsReadOnceForTheTrailingTagsAndTheEncoder) {
  QTemporaryDir dir;
  const QByteArray tag = tagbuild::tag(3, tagbuild::frame("TIT2", tagbuild::latin1("Song"), false), 256);
  QByteArray id3v1 = QByteArray("TAG") + QByteArray(125, '\0');
  // Four bytes replace four, which keeps the block at the 128 bytes of an ID3v1 tag, with the
  // title right after TAG.
  id3v1.replace(3, 4, "Tail");
  const struct {
    const char* fixture;
    bool namedAtTheEnd;
  } streams[] = {{"vbr_mpeg1_l3_xing.mp3", false}, {"cbr_mpeg1_l3.mp3", true}};
  for (const bool withID3v1 : {false, true}) {
    SCOPED_TRACE(withID3v1 ? "with an ID3v1 tag" : "without an ID3v1 tag");
    qint64 reads[2][2] = {};  // by stream, quick and full load
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(streams[i].fixture);
      const QString path = dir.filePath(QString::fromLatin1(streams[i].fixture));
      writeFile(path, tag + streamFixtureBytes(streams[i].fixture) + (withID3v1 ? id3v1 : QByteArray()));
      for (const bool quick : {true, false}) {
        TMP3Object file;
        const qint64 before = readCallsByThisProcess();
        ASSERT_TRUE(quick ? file.QuickLoadFromFile(path) : file.LoadFromFile(path));
        // Taken before the separate reader below opens the file, so its reads are not counted. The
        // flag serves as the index: 1 is the quick load, 0 the full one.
        reads[i][quick] = readCallsByThisProcess() - before;
        EXPECT_EQ(file.GetID3v1Title(), withID3v1 ? QStringLiteral("Tail") : QString());
        platform::ReadFile alone(path);
        ASSERT_TRUE(alone.open());
        TMPEGStreamData stream;
        ASSERT_TRUE(stream.Read(alone, tag.size(), withID3v1));
        // Checks the premise of the comparison: only the constant bitrate stream has a signature
        // to find in its last frames. Without that, equal read counts would prove nothing.
        EXPECT_EQ(stream.EncoderID.isEmpty(), !streams[i].namedAtTheEnd);
        EXPECT_EQ(file.GetEncoder(), stream.EncoderText());
      }
    }
    EXPECT_EQ(reads[1][true], reads[0][true]) << "the quick load read the end of the file twice";
    EXPECT_EQ(reads[1][false], reads[0][false]) << "the full load read the end of the file twice";
  }
}

}  // namespace

namespace {

// ID3v1 holds ISO-8859-1 text only. A value it cannot hold (wholly or in part, within the
// part the field keeps) is never written with stand-ins: a new tag leaves the field empty,
// a tag read from the file keeps its value. Values it can hold go in byte for byte.
TEST(MP3ObjectFields, ID3v1FieldsTakeOnlyWhatItsCharacterSetHolds) {
  const QString thirtyLatin = QStringLiteral("Symphony No. 5 in C minor, Op.");  // 30 characters
  const struct Case {
    const char* name;
    QString value;
    // Empty means that the field cannot hold the value. In the table the literal is split after
    // \xdf because the letter e is a hex digit and would be taken into the escape.
    QByteArray written;  // the title field's bytes written into a new tag (NUL padding aside)
  } cases[] = {
      {"Cyrillic", QString::fromUtf8("Песня о нас"), ""},
      {"Latin with Cyrillic", QString::fromUtf8("Café Москва"), ""},
      {"a typographic dash", QString::fromUtf8("Live – 1999"), ""},
      {"Latin-1 letters", QString::fromUtf8("Café Grüße"), QByteArray("Caf\xe9 Gr\xfc\xdf" "e")},
      {"a dash past the kept part", thirtyLatin + QString::fromUtf8(" 67 – Allegro"), thirtyLatin.toLatin1()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool fromFile : {false, true}) {
      SCOPED_TRACE(fromFile ? "tag read from the file" : "new tag");
      TMP3Object tag;
      if (fromFile) {
        tag.ID3v1Tag->Present = true;
        for (QString* field : {&tag.ID3v1Tag->Title, &tag.ID3v1Tag->Artist, &tag.ID3v1Tag->Album})
          *field = QStringLiteral("Old");
        tag.ID3v1Tag->Comment = QStringLiteral("Old comment");
      }
      tag.SetID3v1Title(c.value);
      tag.SetID3v1Artist(c.value);
      tag.SetID3v1Album(c.value);
      tag.SetID3v1Comment(c.value);
      QBuffer out;
      out.open(QIODevice::WriteOnly);
      ASSERT_TRUE(tag.ID3v1Tag->WriteToStream(out));
      const QByteArray block = out.data();
      // Cuts one field out of the 128-byte block by offset and width and drops its NUL padding; an
      // unwritten field comes out empty.
      const auto field = [&](int at, int width) {
        QByteArray bytes = block.mid(at, width);
        while (bytes.endsWith('\0')) bytes.chop(1);
        return bytes;
      };
      const bool holds = !c.written.isEmpty();
      const QByteArray old = fromFile ? QByteArray("Old") : QByteArray();
      EXPECT_EQ(field(3, 30), holds ? c.written : old);
      EXPECT_EQ(field(33, 30), holds ? c.written : old);
      EXPECT_EQ(field(63, 30), holds ? c.written : old);
      // The comment keeps 28 characters where the titles keep 30, so the long Latin value ends
      // here at "minor, O" and not at "Op.".
      EXPECT_EQ(field(97, 28), holds ? c.written.left(28) : (fromFile ? QByteArray("Old comment") : QByteArray()));
      // A question mark is what Qt's Latin-1 conversion puts in for a character it cannot express.
      // The range stops at byte 124, ahead of the track and genre bytes, which are numbers and
      // could happen to have that value.
      EXPECT_FALSE(block.mid(3, 122).contains('?')) << block.toHex(' ').toStdString();
    }
  }
  // The writer itself never puts a stand-in into the tag, whatever the field holds.
  TID31Object direct;
  // Assigned straight to the field, past the setters that would have refused it, so the writer has
  // to deal with the Cyrillic itself and must leave all 30 bytes zero.
  direct.Title = QString::fromUtf8("Кино");
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  ASSERT_TRUE(direct.WriteToStream(out));
  EXPECT_EQ(out.data().mid(3, 30), QByteArray(30, '\0'));
}

}  // namespace
