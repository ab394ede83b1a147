// What the quick and the full load return, field by field, for every audio fixture,
// compared with values recorded from an earlier, known-good build. Speed work on the
// loads must leave every one of these values as it was.
//
// To record anew (only when a change of a loaded value is intended):
//   VANTOR_RECORD_LOAD_VALUES=1 build/bin/test_tags --gtest_filter='LoadValues*'
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include "stream_peer.h"
#include "support/read_only.h"
#include "tags/MP3Object.h"
#include "tags/id32_attachedpicture.h"
#include "tags/id32_commentframe.h"
#include "tags/id32_langtext.h"
#include "tags/id32_private.h"
#include "tags/id32_textframe.h"
#include "tags/id32_undefinedframe.h"
#include "tags/id32_webframe.h"

namespace {

const QString kRecorded = QStringLiteral(VANTOR_TEST_DATA "/tagged/load_values.txt");

QStringList fixtures() {
  QStringList files;
  for (const QString& folder : {QStringLiteral("streams"), QStringLiteral("tagged")}) {
    const QDir dir(QStringLiteral(VANTOR_TEST_DATA "/") + folder);
    for (const QString& name : dir.entryList({"*.mp3", "*.mp2", "*.mpc", "*.ogg"}, QDir::Files, QDir::Name))
      files << folder + QLatin1Char('/') + name;
  }
  return files;
}

QString hashOf(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(16));
}

// One line per frame the ID3v2 tag holds, with everything a reader of the frame sees.
// Date parts a timestamp does not state are filled from today's date, so only stated
// parts are written.
QString describeFrame(const TID32BaseFrame& f) {
  QString d = f.FrameID + (f.Present ? QStringLiteral(" present") : QStringLiteral(" absent"));
  if (auto* t = dynamic_cast<const TTextTrackFrame*>(&f))
    d += QStringLiteral(" number=%1 total=%2").arg(t->Number).arg(t->Total);
  if (auto* t = dynamic_cast<const TTextMediaFrame*>(&f)) d += QStringLiteral(" media=%1|%2").arg(t->MediaCode, t->MediaName);
  if (auto* t = dynamic_cast<const TDateFrame*>(&f)) {
    d += QStringLiteral(" year=") + t->Year;
    if (t->Text.size() >= 7) d += QStringLiteral(" month=") + t->Month;
    if (t->Text.size() >= 10) d += QStringLiteral(" day=") + t->Day;
    if (t->Text.size() >= 19) d += QStringLiteral(" time=%1:%2:%3").arg(t->Hour, t->Minute, t->Second);
  }
  if (auto* t = dynamic_cast<const TTextFrame*>(&f)) d += QStringLiteral(" text=[%1]").arg(t->Text);
  if (auto* t = dynamic_cast<const TTXXXWXXXFrame*>(&f))
    d += QStringLiteral(" enc=%1 desc=[%2] value=[%3]").arg(t->TextEncoding).arg(t->Description, t->Value);
  if (auto* t = dynamic_cast<const TCOMMFrame*>(&f))
    d += QStringLiteral(" lang=%1 desc=[%2] text=[%3]").arg(t->Language, t->Description, t->Text);
  if (auto* t = dynamic_cast<const TWebFrame*>(&f)) d += QStringLiteral(" url=[%1]").arg(t->URL);
  if (auto* t = dynamic_cast<const TPRIVFrame*>(&f)) d += QStringLiteral(" owner=[%1] data=%2").arg(t->Owner, t->GetDataAsText().toLatin1().toHex());
  if (auto* t = dynamic_cast<const TAPICFrame*>(&f))
    d += QStringLiteral(" type=%1 desc=[%2] ext=%3 data=%4")
             .arg(t->PictureType)
             .arg(t->Description, t->GetExtension(), hashOf(t->PictureData()));
  if (auto* t = dynamic_cast<const TUndefinedFrame*>(&f))
    d += QStringLiteral(" data=") + hashOf(t->FrameData);
  return d;
}

QString dump(TMP3Object& o, const QString& fixture, bool quick) {
  const QString path = QStringLiteral(VANTOR_TEST_DATA "/") + fixture;
  const bool loaded = quick ? o.QuickLoadFromFile(path) : o.LoadFromFile(path);
  QString out;
  QTextStream s(&out);
  s << "== " << fixture << (quick ? " quick" : " full") << " loaded=" << loaded << "\n";
  s << "tagbits=" << o.TagBits << " filetagtypes=" << o.GetFileTagTypes() << " audiostart=" << o.AudioStart
    << " streamend=" << o.StreamEnd << " audiosize=" << o.AudioSize << " kind=" << o.FileKind << "\n";
  s << "stream: format=[" << o.GetFormat() << "] bitrate=" << o.GetBitrate() << " freq=" << o.GetFrequency()
    << " mode=" << o.GetChannelMode() << " [" << o.GetChannelModeText() << "] encoder=[" << o.GetEncoder()
    << "] encoding=" << o.GetEncodingType() << " length=" << o.GetSongLength() << " size=" << o.GetFileSize();
  if (o.StreamReader)
    s << " vbr=" << o.StreamReader->IsVBR() << " first=" << o.StreamReader->GetFirstFramePosition()
      << " duration=" << QString::number(o.StreamReader->GetDuration(), 'f', 6);
  s << "\n";
  const TID32Object& v2 = *o.ID3v2Tag;
  s << "id3v2: has=" << v2.HasTag << " version=" << o.GetID3v2Version() << " tagsize=" << v2.TagSize
    << " total=" << v2.GetTotalTagSize() << " pictures=" << v2.PictureCount << " kept=" << v2.KeptFrames.size()
    << " errors=" << v2.LoadErrors.size() << "\n";
  for (const QString& error : v2.LoadErrors) s << "  error: " << QString(error).replace(QLatin1Char('\r'), QLatin1Char('|')) << "\n";
  for (const QString& id : v2.KnownFrameIDs) {
    if (const TID32BaseFrame* single = v2.Frame(id)) {
      if (single->Present) s << "  " << describeFrame(*single) << "\n";
    } else {
      for (const auto& item : v2.List(id)) s << "  " << describeFrame(*item) << "\n";
    }
  }
  for (const TID32KeptFrame& kept : v2.KeptFrames) s << "  kept " << kept.FrameID << " " << hashOf(kept.Stored.Body) << "\n";
  s << "fields: title=[" << o.GetUnifiedTitle() << "] artist=[" << o.GetUnifiedArtist() << "] album=["
    << o.GetUnifiedAlbum() << "] year=[" << o.GetUnifiedYear() << "] track=[" << o.GetUnifiedTrack() << "] cd=["
    << o.GetUnifiedCD() << "] genre=[" << o.GetUnifiedGenre() << "] comment=[" << o.GetUnifiedComment()
    << "] bpm=[" << o.GetBPM() << "] media=[" << o.GetMediaType() << "] rating=" << o.GetRating() << " mix=["
    << o.GetMixTag() << "] mood=[" << o.GetMusicMatchMood() << "] comments=" << o.GetCommentCount()
    << " txxx=" << o.GetTXXXCount() << "\n";
  for (int i = 0; i < o.GetCommentCount(); ++i)
    s << "  comment " << i << ": " << o.GetCommentLanguage(i) << " [" << o.GetCommentDescription(i) << "] ["
      << o.GetCommentText(i) << "]\n";
  const TID31Object& v1 = *o.ID3v1Tag;
  s << "id3v1: present=" << v1.Present << " [" << v1.Title << "|" << v1.Artist << "|" << v1.Album << "|" << v1.Year
    << "|" << v1.Comment << "|" << v1.TrackText << "|" << v1.GenreName() << "]\n";
  const TLyrics3Object& l3 = *o.Lyrics3Tag;
  s << "lyrics3: found=" << l3.Found << " size=" << l3.TagSize << " [" << l3.Title << "|" << l3.Artist << "|"
    << l3.Album << "|" << l3.Author << "] lyrics=" << hashOf(o.GetLyrics3Lyrics().toUtf8())
    << " info=[" << o.GetLyrics3Info() << "]\n";
  return out;
}

QString dump(const QString& fixture, bool quick) {
  TMP3Object o;
  return dump(o, fixture, quick);
}

// Fixed-width fields of absent tags hold NULs; keep the record a text file. Error texts name
// the file, so the checkout's own folder is left out to keep the record the same in any clone.
QString asRecord(QString dumped) {
  return dumped.replace(QChar(0), QLatin1String("\\0")).replace(QStringLiteral(VANTOR_TEST_DATA "/"), QLatin1String("<data>/"));
}

QString dumpAll() {
  QString all;
  for (const QString& fixture : fixtures()) all += dump(fixture, true) + dump(fixture, false);
  return asRecord(all);
}

TEST(LoadValues, QuickAndFullLoadsReturnTheRecordedValues) {
  const QString now = dumpAll();
  if (qEnvironmentVariableIsSet("VANTOR_RECORD_LOAD_VALUES")) {
    QFile out(kRecorded);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(now.toUtf8());
    GTEST_SKIP() << "recorded " << kRecorded.toStdString();
  }
  QFile in(kRecorded);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << kRecorded.toStdString();
  const QStringList expected = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
  const QStringList actual = now.split(QLatin1Char('\n'));
  // Line by line, so a difference names the fixture and the value.
  QString fixture;
  for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i) {
    const QString e = expected.value(i), a = actual.value(i);
    if (e.startsWith(QLatin1String("=="))) fixture = e;
    EXPECT_EQ(a, e) << fixture.toStdString();
    if (a != e) break;
  }
  // The fixtures cover what the loads have to get right.
  for (const char* mark : {"TIT2 present", "APIC present", "COMM present", "TXXX present", "USLT present",
                           "lyrics3: found=1", "present=1 [V1 Title", "Unsupported ID3v2 version", "vbr=1"})
    EXPECT_TRUE(now.contains(QLatin1String(mark))) << mark;
}

// The attribute letters describe the file loaded last, whatever the object loaded before:
// "H" for a hidden file, "R" for one this user may not write, both, or none.
TEST(LoadValues, AttributeLettersOfTheFileLoadedLast) {
  QTemporaryDir dir;
  const QString source = QStringLiteral(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3");
  const QString plain = dir.filePath(QStringLiteral("song.mp3"));
  const QString hidden = dir.filePath(QStringLiteral(".song.mp3"));
  const QString locked = dir.filePath(QStringLiteral("locked.mp3"));
  const QString hiddenLocked = dir.filePath(QStringLiteral(".locked.mp3"));
  for (const QString& file : {plain, hidden, locked, hiddenLocked}) ASSERT_TRUE(QFile::copy(source, file));
  const ReadOnlyForTest lock1(locked), lock2(hiddenLocked);
  ASSERT_TRUE(lock1.ok() && lock2.ok()) << "chattr (e2fsprogs) is needed when the tests run as root";
  TMP3Object o;
  EXPECT_EQ(o.AttributeText(), QString());  // nothing loaded yet
  const struct {
    QString file;
    bool quick;
    const char* letters;
  } loads[] = {{locked, true, "R"},        {plain, true, ""},          {hiddenLocked, false, "HR"},
               {hidden, true, "H"},        {plain, false, ""},         {hiddenLocked, true, "HR"},
               {locked, false, "R"},       {hidden, false, "H"}};
  for (const auto& l : loads) {
    SCOPED_TRACE(l.file.toStdString());
    ASSERT_TRUE(l.quick ? o.QuickLoadFromFile(l.file) : o.LoadFromFile(l.file));
    EXPECT_EQ(o.AttributeText(), QLatin1String(l.letters));
    EXPECT_EQ(o.AttributeText(), QLatin1String(l.letters));  // asked again
  }
}

// Lists load file after file into one audio object. Whatever the file before held -- every
// kind of tag, pictures, lyrics, a damaged tag, a quick or a full load -- each load returns
// what a new object returns for that file, in either order of the files.
TEST(LoadValues, AReusedObjectLoadsAsANewOne) {
  QStringList order = fixtures();
  ASSERT_GT(order.size(), 10);
  TMP3Object reused;
  // As the explorer's list reads its files, through the folder of the file before, and
  // not so.
  for (const bool backwards : {false, true}) {
    reused.SetFolderRun(!backwards);
    if (backwards) std::reverse(order.begin(), order.end());
    for (const QString& fixture : order) {
      for (const bool quick : {true, false}) {
        SCOPED_TRACE(testing::Message() << fixture.toStdString() << (quick ? " quick" : " full"));
        EXPECT_EQ(asRecord(dump(reused, fixture, quick)), asRecord(dump(fixture, quick)));
      }
    }
  }
}

}  // namespace
