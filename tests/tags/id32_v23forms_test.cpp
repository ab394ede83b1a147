// Tags read as ID3v2.4 and written as ID3v2.3: python3-mutagen, reading the frames as
// stored, sees only frames ID3v2.3 defines, each v2.4-only field in the form that version
// has; read back here, every field holds what it held before.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "id32_object_testing.h"
#include "id32_tag_builder.h"
#include "support/editor_roundtrip.h"
#include "support/mutagen_peer.h"
#include "support/qstring_print.h"
#include "tags/id32_class.h"
#include "tags/id32_textframe.h"

namespace {

using id32test::kMpegAudio;

// An ID3v2.4 text frame in encoding 0; "|" separates values.
QByteArray text24(const char* id, const char* text) {
  return tagbuild::frame(id, QByteArray(1, '\0') + QByteArray(text).replace('|', '\0'), true);
}

// A field as the tag object holds it: a date's timestamp as stored, values joined by "|".
QString fieldText(const TID32Object& tag, const char* id) {
  const auto* f = tag.PeekFrameAs<TTextFrame>(QString::fromLatin1(id));
  if (!f || !f->Present) return QStringLiteral("<absent>");
  const auto* date = dynamic_cast<const TDateFrame*>(f);
  return QString(date ? date->GetStoredStamp() : f->Text).replace(QChar(0), QLatin1Char('|'));
}

TEST(Id32V23Forms, AnID3v23TagCarriesTheV24OnlyFieldsInThatVersionsForms) {
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is not installed";
  const struct Case {
    const char* name;
    QByteArray frames;    // of the ID3v2.4 tag read
    const char* seen;     // frames mutagen must see in the ID3v2.3 tag, as JSON
    QStringList absent;   // frames it must not see
    std::vector<std::pair<const char*, const char*>> back;  // fields read back from the v2.3 tag
  } cases[] = {
      {"a recording time to the minute", text24("TDRC", "2011-02-03T04:05"),
       R"({"TYER": {"text": ["2011"]}, "TDAT": {"text": ["0302"]}, "TIME": {"text": ["0405"]}})",
       {},
       {{"TDRC", "2011-02-03T04:05"}}},
      {"a recording year alone", text24("TDRC", "2011"), R"({"TYER": {"text": ["2011"]}})", {"TDAT", "TIME"},
       {{"TDRC", "2011"}}},
      {"an original release date", text24("TDOR", "1999-05-06"),
       R"({"TORY": {"text": ["1999"]},
           "TXXX:ORIGINALRELEASETIME": {"desc": "ORIGINALRELEASETIME", "text": ["1999-05-06"]}})",
       {},
       {{"TDOR", "1999-05-06"}, {"TORY", "<absent>"}}},
      {"an original release year alone", text24("TDOR", "1999"), R"({"TORY": {"text": ["1999"]}})",
       {"TXXX:ORIGINALRELEASETIME"},
       {{"TDOR", "1999"}}},
      {"production and musician credits",
       text24("TIPL", "producer|P. Roducer|mixer|M. Ixer") + text24("TMCL", "guitar|G. Uitar"),
       R"({"IPLS": {"people": [["producer", "P. Roducer"], ["mixer", "M. Ixer"], ["guitar", "G. Uitar"]]}})",
       {},
       {{"TIPL", "producer|P. Roducer|mixer|M. Ixer|guitar|G. Uitar"}}},
      {"another program's involved-people list in an ID3v2.4 tag, closed by a NUL",
       tagbuild::frame("IPLS", QByteArray("\0producer\0P. Roducer\0mixer\0M. Ixer\0", 35), true),
       R"({"IPLS": {"people": [["producer", "P. Roducer"], ["mixer", "M. Ixer"]]}})",
       {},
       {{"TIPL", "producer|P. Roducer|mixer|M. Ixer"}}},
      {"text fields of ID3v2.4",
       text24("TMOO", "Calm") + text24("TSOP", "Artist, The") + text24("TSOA", "Album, An") +
           text24("TSOT", "Title, A") + text24("TSST", "Side One") + text24("TPRO", "2010 Producer") +
           text24("TDRL", "2012-03-04") + text24("TDEN", "2010-01-02T03:04:05"),
       R"({"TXXX:MOOD": {"desc": "MOOD", "text": ["Calm"]},
           "TXXX:ARTISTSORT": {"desc": "ARTISTSORT", "text": ["Artist, The"]},
           "TXXX:ALBUMSORT": {"desc": "ALBUMSORT", "text": ["Album, An"]},
           "TXXX:TITLESORT": {"desc": "TITLESORT", "text": ["Title, A"]},
           "TXXX:SETSUBTITLE": {"desc": "SETSUBTITLE", "text": ["Side One"]},
           "TXXX:PRODUCEDNOTICE": {"desc": "PRODUCEDNOTICE", "text": ["2010 Producer"]},
           "TXXX:RELEASETIME": {"desc": "RELEASETIME", "text": ["2012-03-04"]},
           "TXXX:ENCODINGTIME": {"desc": "ENCODINGTIME", "text": ["2010-01-02T03:04:05"]}})",
       {},
       {{"TMOO", "Calm"},
        {"TSOP", "Artist, The"},
        {"TSOA", "Album, An"},
        {"TSOT", "Title, A"},
        {"TSST", "Side One"},
        {"TPRO", "2010 Producer"},
        {"TDRL", "2012-03-04"},
        {"TDEN", "2010-01-02T03:04:05"}}},
      {"a mood as another program's user text, and the mood field",
       text24("TMOO", "Calm") + tagbuild::frame("TXXX", QByteArray("\0MOOD\0Old", 9), true),
       R"({"TXXX:MOOD": {"desc": "MOOD", "text": ["Calm"]}})", {}, {{"TMOO", "Calm"}}},
      {"the tagging time and binary frames of ID3v2.4 only",
       text24("TIT2", "Song") + text24("TDTG", "2012-01-01T10:00:00") +
           tagbuild::frame("RVA2", QByteArray("track\0\x01\xfb\x00\x00", 10), true) +
           tagbuild::frame("SEEK", QByteArray("\0\0\x10\0", 4), true),
       R"({"TIT2": {"text": ["Song"]}})", {"TDTG", "RVA2:track", "SEEK"}, {{"TIT2", "Song"}}},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto tag = id32test::load(tagbuild::tag(4, c.frames));
    const QByteArray v23 = id32test::saved(*tag, false);
    const QString path = dir.filePath("v23.mp3");
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(v23 + kMpegAudio);
    }
    const QJsonObject view = roundtrip::peerView(path);
    EXPECT_EQ(view.value("(version)").toInt(), 3);
    EXPECT_EQ(roundtrip::framesNotInID3v23(view), QStringList());
    const QJsonObject seen = QJsonDocument::fromJson(c.seen).object();
    ASSERT_FALSE(seen.isEmpty());
    for (const QString& key : seen.keys())
      EXPECT_EQ(view.value(key), seen.value(key)) << key.toStdString();
    for (const QString& key : c.absent) EXPECT_FALSE(view.contains(key)) << key.toStdString();
    EXPECT_EQ(view.keys().size(), seen.keys().size() + 1) << "frames besides those expected";

    const auto back = id32test::load(v23);
    for (const auto& [id, text] : c.back) EXPECT_EQ(fieldText(*back, id), QString::fromUtf8(text)) << id;
    EXPECT_EQ(back->FindTXXX(QStringLiteral("MOOD")), -1) << "the mood is a user text again";
    // Saved as ID3v2.3 once more, the tag is the same.
    EXPECT_EQ(id32test::saved(*back, false), v23);
  }
}

}  // namespace
