// Whole tags checked against python3-mutagen, an independent ID3v2 implementation: what
// we write reads back there with the same values, what it writes loads here, and a load
// followed by a save loses nothing it can see.
#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "id32_tag_builder.h"
#include "support/mutagen_peer.h"
#include "tags/id32_attachedpicture.h"
#include "tags/id32_class.h"
#include "tags/id32_commentframe.h"
#include "tags/id32_private.h"
#include "tags/id32_textframe.h"
#include "tags/id32_unsynchronisedlyrics.h"

namespace {

// Writes a tag of every kind of frame with mutagen, in ID3v2.<argv[2]>.
const char* writeScript = R"(
import sys, json
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, TDRC, TCON, TXXX, COMM, USLT, APIC, WXXX, PRIV, POPM, TCMP, TSO2
t = ID3()
t.add(TIT2(encoding=3, text="Titel ü"))
t.add(TPE1(encoding=3, text="Артист 日本"))
t.add(TALB(encoding=0, text="Album"))
t.add(TRCK(encoding=3, text="3/12"))
t.add(TDRC(encoding=3, text="2004-05-17"))
t.add(TCON(encoding=3, text="Trip-Hop"))
t.add(TXXX(encoding=3, desc="Mood", text="Ruhig ☺"))
t.add(COMM(encoding=3, lang="deu", desc="Kommentar", text="Grüße"))
t.add(USLT(encoding=3, lang="eng", desc="words", text="la\r\nla ж"))
t.add(APIC(encoding=3, mime="image/jpeg", type=3, desc="Front", data=bytes(range(256)) * 4))
t.add(WXXX(encoding=3, desc="Home", url="http://example.org/"))
t.add(PRIV(owner="other.app", data=b"\x00\x01\xff"))
t.add(POPM(email="x@example.org", rating=196, count=3))
t.add(TCMP(encoding=3, text="1"))
t.add(TSO2(encoding=3, text="Sort Artist"))
t.save(sys.argv[1], v2_version=int(sys.argv[2]))
print("{}")
)";

// The length 4 is given because the literal ends in a zero byte that a plain C-string conversion
// would drop. Together with the 400 zeros this is 404 bytes standing behind each tag, so a reader
// has to find where the tag ends.
const QByteArray audio = QByteArray("\xff\xfb\x90\x00", 4) + QByteArray(400, '\0');

// Opening with WriteOnly truncates, so a name may be reused, as the last test does with out.mp3.
// The local QFile closes when the function returns, which puts the bytes on disk before another
// process opens the path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return path;
}

// Takes the tag by non-const reference because a save may fill in SaveError, which is printed when
// the save fails. The test then goes on with whatever reached the buffer.
QByteArray saved(TID32Object& tag, bool v24) {
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  EXPECT_TRUE(tag.SaveToStream(out, v24)) << tag.SaveError.toStdString();
  return out.data();
}

// Loads a whole file and expects both a tag and an empty error list, so callers can go straight to
// the values. The QFile is gone on return; the callers read and save the tag with no open stream
// behind it.
std::unique_ptr<TID32Object> loadFile(const QString& path) {
  auto tag = std::make_unique<TID32Object>();
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  tag->LoadFromStream(file, path);
  EXPECT_TRUE(tag->HasTag);
  EXPECT_TRUE(tag->LoadErrors.isEmpty()) << tag->LoadErrors.join("\n").toStdString();
  return tag;
}

// Dumps the frames of a file through mutagen as JSON, keyed in mutagen's way, for example
// "TXXX:Mood" or "COMM:Kommentar:deu". The version in the dump must match the one the caller
// wrote. When the script gives no document the result is an empty object.
QJsonObject mutagenFrames(const QString& path, int expectedVersion) {
  const auto doc = peer::runMutagen(peer::frameDumpScript, {path});
  if (!doc) return {};
  EXPECT_EQ(doc->object()["version"].toInt(), expectedVersion);
  return doc->object()["frames"].toObject();
}

// The cast is unchecked: T has to be the class AddToList makes for this id. Present is set at once
// because a list entry left without it is not written.
template <class T>
T& add(TID32Object& tag, const char* id) {
  auto& f = static_cast<T&>(tag.AddToList(id));
  f.Present = true;
  return f;
}

TEST(Id32ObjectPeer, TagsWrittenHereReadThere) {
  if (!peer::haveMutagen()) GTEST_SKIP() << "python3-mutagen is not installed";
  TID32Object tag;
  const auto setText = [&](const char* id, const QString& value) {
    auto* f = tag.FrameAs<TTextFrame>(id);
    f->Text = value;
    f->Present = true;
  };
  setText("TIT2", QString::fromUtf8("Latin-1 title ÄÖü"));
  // Unlike the title above, this text does not fit Latin-1, so the two frames need different text
  // encodings within one tag.
  setText("TPE1", QString::fromUtf8("Björk 日本語"));
  auto* track = tag.FrameAs<TTextTrackFrame>("TRCK");
  track->Number = 3;
  track->Total = 12;
  track->Present = true;
  auto& mood = add<TTXXXWXXXFrame>(tag, "TXXX");
  mood.Description = "Mood";
  mood.Value = QString::fromUtf8("Ruhig ☺");
  auto& plain = add<TTXXXWXXXFrame>(tag, "TXXX");
  plain.Description = "Plain";
  plain.Value = "value";
  auto& comment = add<TCOMMFrame>(tag, "COMM");
  comment.Language = "deu";
  comment.Description = "Kommentar";
  // The emoji lies outside the basic plane and takes a surrogate pair in UTF-16, so a writer that
  // counts or cuts by character would show here.
  comment.Text = QString::fromUtf8("Grüße 😀");
  auto& lyrics = add<TUSLTFrame>(tag, "USLT");
  // No description is set on the lyrics, yet the expected dump has one: the frame supplies it by
  // itself, and it becomes part of mutagen's key.
  lyrics.Language = "eng";
  lyrics.Lyrics = QString::fromUtf8("Line one\r\nLine two ж");
  auto& picture = add<TAPICFrame>(tag, "APIC");
  picture.MIMEType = "image/png";
  picture.PictureType = 3;
  picture.Description = QString::fromUtf8("Front ü");
  QByteArray pictureBytes;
  // Runs through all byte values twice and 88 further. At each wrap, as from index 255 to 256, the
  // data holds ff 00, the pair that unsynchronisation would touch, and it has to arrive unchanged.
  for (int i = 0; i < 600; ++i) pictureBytes += char(i % 256);
  picture.SetPictureData(pictureBytes);
  auto& url = add<TTXXXWXXXFrame>(tag, "WXXX");
  url.Description = "Home";
  url.Value = "http://example.org/";
  auto& priv = add<TPRIVFrame>(tag, "PRIV");
  priv.Owner = TPRIVFrame::TaggingToolOwner;
  priv.SetDataFromText("Quick Tag Editor");

  // The raw string leaves \r\n for the JSON parser to decode. %1 and %2 are filled in one arg call
  // with the picture and private bytes as hex, which is how the dump shows binary data.
  const QJsonObject expected = QJsonDocument::fromJson(QString::fromUtf8(R"({
    "TIT2": {"text": ["Latin-1 title ÄÖü"]},
    "TPE1": {"text": ["Björk 日本語"]},
    "TRCK": {"text": ["3/12"]},
    "TXXX:Mood": {"desc": "Mood", "text": ["Ruhig ☺"]},
    "TXXX:Plain": {"desc": "Plain", "text": ["value"]},
    "COMM:Kommentar:deu": {"desc": "Kommentar", "lang": "deu", "text": ["Grüße 😀"]},
    "USLT:Generated by Vantor2:eng": {"desc": "Generated by Vantor2", "lang": "eng", "text": "Line one\r\nLine two ж"},
    "APIC:Front ü": {"desc": "Front ü", "mime": "image/png", "type": 3, "data": "%1"},
    "WXXX:Home": {"desc": "Home", "url": "http://example.org/"},
    "PRIV:Vantor12ID:Quick Tag Editor": {"owner": "Vantor12ID", "data": "%2"}
  })").arg(QString::fromLatin1(pictureBytes.toHex()), QString::fromLatin1(QByteArray("Quick Tag Editor").toHex()))
                                                      .toUtf8())
                                   .object();
  // A slip in the JSON text would parse to an empty object, and that would equal the empty result
  // of a failed mutagen run. This stops the test before such a match can pass.
  ASSERT_FALSE(expected.isEmpty());
  QTemporaryDir dir;
  // The same tag object is saved twice and compared with one expectation, so the first save must
  // leave its values as they were.
  for (const bool v24 : {false, true}) {
    SCOPED_TRACE(v24 ? "ID3v2.4" : "ID3v2.3");
    const QString path = writeFile(dir, v24 ? "v24.mp3" : "v23.mp3", saved(tag, v24) + audio);
    EXPECT_EQ(mutagenFrames(path, v24 ? 4 : 3), expected);
  }
}

TEST(Id32ObjectPeer, TagsWrittenThereLoadHereAndSurviveASave) {
  if (!peer::haveMutagen()) GTEST_SKIP() << "python3-mutagen is not installed";
  QTemporaryDir dir;
  for (const int version : {3, 4}) {
    SCOPED_TRACE(version == 4 ? "ID3v2.4 (UTF-8)" : "ID3v2.3 (UTF-16)");
    // The file begins as bare audio; the script then saves its tag into that same file.
    const QString original = writeFile(dir, QStringLiteral("mutagen%1.mp3").arg(version), audio);
    // The script prints just {}, so all that counts here is that a document came back. ASSERT is
    // used because the file has no tag to load otherwise.
    ASSERT_TRUE(peer::runMutagen(writeScript, {original, QString::number(version)}));

    const auto tag = loadFile(original);
    EXPECT_EQ(tag->FrameAs<TTextFrame>("TIT2")->Text, QString::fromUtf8("Titel ü"));
    EXPECT_EQ(tag->FrameAs<TTextFrame>("TPE1")->Text, QString::fromUtf8("Артист 日本"));
    EXPECT_EQ(tag->FrameAs<TTextTrackFrame>("TRCK")->Number, 3);
    EXPECT_EQ(tag->FrameAs<TTextTrackFrame>("TRCK")->Total, 12);
    // Looks at the year alone; the whole date 2004-05-17 is covered by the comparison of the dumps
    // further down.
    EXPECT_EQ(tag->FrameAs<TDateFrameExt>("TDRC")->Year, "2004");
    EXPECT_EQ(tag->FrameAs<TTextGenreFrame>("TCON")->GenreText, "Trip-Hop");
    // The index must be 0, since the next line reads item 0 of the list.
    ASSERT_EQ(tag->FindTXXX("Mood"), 0);
    EXPECT_EQ(tag->ListItem<TTXXXWXXXFrame>("TXXX", 0)->Value, QString::fromUtf8("Ruhig ☺"));
    ASSERT_EQ(tag->FindCOMM("Kommentar"), 0);
    EXPECT_EQ(tag->ListItem<TCOMMFrame>("COMM", 0)->Text, QString::fromUtf8("Grüße"));
    ASSERT_EQ(tag->List("USLT").size(), 1u);
    EXPECT_EQ(tag->ListItem<TUSLTFrame>("USLT", 0)->Lyrics, QString::fromUtf8("la\r\nla ж"));
    ASSERT_EQ(tag->List("APIC").size(), 1u);
    const auto* picture = tag->ListItem<TAPICFrame>("APIC", 0);
    EXPECT_EQ(picture->MIMEType, "image/jpeg");
    EXPECT_EQ(picture->Description, "Front");
    // 256 byte values repeated 4 times make 1024.
    EXPECT_EQ(picture->PictureData().size(), 1024);
    ASSERT_EQ(tag->List("PRIV").size(), 1u);
    EXPECT_EQ(tag->ListItem<TPRIVFrame>("PRIV", 0)->PrivateData(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(tag->List("POPM").size(), 1u);
    // Two of the script's frames are expected among the kept ones, which the tag carries along
    // without a typed slot. The check uses contains, so further kept ids do not fail it.
    QStringList kept;
    for (const auto& k : tag->KeptFrames) kept << k.FrameID;
    EXPECT_TRUE(kept.contains("TCMP") && kept.contains("TSO2")) << kept.join(' ').toStdString();

    // mutagen shows a tag of either version in ID3v2.4 terms, so both versions compare.
    const QJsonObject before = mutagenFrames(original, version);
    // With the outer loop this gives four conversions, each into a file of its own: resaved31.mp3
    // is the ID3v2.3 tag saved as ID3v2.4. Both saves start from the one loaded object.
    for (const bool v24 : {false, true}) {
      SCOPED_TRACE(v24 ? "saved as ID3v2.4" : "saved as ID3v2.3");
      const QString name = QStringLiteral("resaved%1%2.mp3").arg(version).arg(v24);
      const QString resaved = writeFile(dir, name, saved(*tag, v24) + audio);
      EXPECT_EQ(mutagenFrames(resaved, v24 ? 4 : 3), before);
    }
  }
}

// ID3v2.3 frames that need care: a compressed one, and a date split over TYER and TDAT.
TEST(Id32ObjectPeer, AwkwardID3v23FramesKeepTheirValuesInEitherVersion) {
  if (!peer::haveMutagen()) GTEST_SKIP() << "python3-mutagen is not installed";
  using namespace tagbuild;
  // qCompress gives the ID3v2.3 layout: the decompressed size, then the zlib stream.
  const QByteArray v23 = tag(3, frame("TIT3", qCompress(latin1("Squeezed subtitle")), false, 0, 0x80) +
                                    frame("TYER", latin1("2004"), false) + frame("TDAT", latin1("1705"), false) +
                                    frame("TIT2", latin1("Song"), false));
  QTemporaryDir dir;
  const QString original = writeFile(dir, "v23.mp3", v23 + audio);
  const auto tag = loadFile(original);
  // TDAT holds day then month, so 1705 beside the year 2004 must come out as 2004, 05 and 17 in
  // the single date slot.
  const auto* date = tag->FrameAs<TDateFrameExt>("TDRC");
  EXPECT_EQ(date->Year + date->Month + date->Day, "20040517");
  const QJsonObject before = mutagenFrames(original, 3);
  // Checks the hand-built input itself: mutagen has to unpack the compressed subtitle and join the
  // date before the comparisons below mean anything.
  EXPECT_EQ(before["TIT3"].toObject()["text"].toArray().first().toString(), "Squeezed subtitle");
  EXPECT_EQ(before["TDRC"].toObject()["text"].toArray().first().toString(), "2004-05-17");
  for (const bool v24 : {false, true}) {
    SCOPED_TRACE(v24 ? "ID3v2.4" : "ID3v2.3");
    EXPECT_EQ(mutagenFrames(writeFile(dir, "out.mp3", saved(*tag, v24) + audio), v24 ? 4 : 3), before);
  }
}

}  // namespace
