// Tags read as ID3v2.4 and written as ID3v2.3: python3-mutagen, reading the frames as
// stored, sees only frames ID3v2.3 defines (and the sort orders, which its readers know),
// each v2.4-only field in the form that version has; read back here, every field holds what
// it held before.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "id32_object_testing.h"
#include "id32_tag_builder.h"
#include "stream_peer.h"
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

// What mutagen sees of an ID3v2.3 tag written with MPEG audio into `path`; the tag must be
// of version 2.3 and hold only frames that version defines or its readers know.
QJsonObject v23PeerView(const QByteArray& v23, const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(v23 + kMpegAudio);
  file.close();
  const QJsonObject view = roundtrip::peerView(path);
  EXPECT_EQ(view.value("(version)").toInt(), 3);
  EXPECT_EQ(roundtrip::framesNotInID3v23(view), QStringList());
  return view;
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
           "TSOP": {"text": ["Artist, The"]},
           "TSOA": {"text": ["Album, An"]},
           "TSOT": {"text": ["Title, A"]},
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
    const QJsonObject view = v23PeerView(v23, path);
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

// A recording time ID3v2.3's frames cannot carry whole (a month without its day, a day or
// time no calendar has, seconds) keeps its whole text in a user text beside the year, day and
// time they can carry; nothing is clamped into another date. mutagen and id3lib see the
// frames; read back, the date is the timestamp the ID3v2.4 tag held, and an ID3v2.4 save
// writes it so.
TEST(Id32V23Forms, ARecordingTimeTheV23FramesCannotCarryKeepsItsWholeText) {
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is not installed";
  const struct Case {
    const char* stamp;     // TDRC of the ID3v2.4 tag
    const char* year;      // TYER mutagen sees
    const char* dayMonth;  // TDAT, or null for none
    const char* time;      // TIME, or null for none
    bool userText;         // TXXX "RECORDINGTIME" holds the stamp
  } cases[] = {
      {"2001-05", "2001", nullptr, nullptr, true},
      {"2011-02-30", "2011", nullptr, nullptr, true},
      {"2001-50-06", "2001", nullptr, nullptr, true},
      {"2011-02-03T64:05", "2011", "0302", nullptr, true},
      {"2011-02-03T04:05:06", "2011", "0302", "0405", true},
      {"2011-02-29", "2011", nullptr, nullptr, true},
      {"2012-02-29", "2012", "2902", nullptr, false},
      {"2011-02-03T04:05", "2011", "0302", "0405", false},
      {"2011", "2011", nullptr, nullptr, false},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    auto tag = id32test::load(tagbuild::tag(4, text24("TDRC", c.stamp) + text24("TIT2", "Song")));
    const QByteArray v23 = id32test::saved(*tag, false);
    const QString path = dir.filePath("dated.mp3");
    const QJsonObject view = v23PeerView(v23, path);
    EXPECT_EQ(roundtrip::firstText(view, "TYER"), QLatin1String(c.year));
    EXPECT_EQ(view.contains("TDAT") ? roundtrip::firstText(view, "TDAT") : QString("<none>"),
              c.dayMonth ? QLatin1String(c.dayMonth) : QLatin1String("<none>"));
    EXPECT_EQ(view.contains("TIME") ? roundtrip::firstText(view, "TIME") : QString("<none>"),
              c.time ? QLatin1String(c.time) : QLatin1String("<none>"));
    EXPECT_EQ(roundtrip::firstText(view, "TXXX:RECORDINGTIME"), c.userText ? QLatin1String(c.stamp) : QString());
    const QStringList listed = id3libFrames(path);
    EXPECT_TRUE(listed.contains(QStringLiteral("TYER (Year): ") + QLatin1String(c.year))) << listed.join('\n').toStdString();
    EXPECT_EQ(listed.filter(QStringLiteral("(RECORDINGTIME): ") + QLatin1String(c.stamp)).size(), c.userText ? 1 : 0)
        << listed.join('\n').toStdString();

    const auto back = id32test::load(v23);
    EXPECT_EQ(fieldText(*back, "TDRC"), QLatin1String(c.stamp));
    EXPECT_EQ(back->FindTXXX(QStringLiteral("RECORDINGTIME")), -1) << "the timestamp is a user text again";
    EXPECT_TRUE(id32test::saved(*back, true).contains(text24("TDRC", c.stamp)));
    EXPECT_EQ(id32test::saved(*back, false), v23) << "a second ID3v2.3 save changes nothing";
  }
}

// A user text of the recording time goes back into the date only where it begins with the
// year the year frame holds: another program that set the year since leaves the user text a
// user text, and the year stands.
TEST(Id32V23Forms, ARecordingTimeUserTextOfAnotherYearStaysAUserText) {
  const auto v23 = [](const char* id, const QByteArray& body) { return tagbuild::frame(id, body, false); };
  auto tag = id32test::load(tagbuild::tag(3, v23("TYER", QByteArray("\0" "2015", 5)) +
                                                 v23("TXXX", QByteArray("\0RECORDINGTIME\0" "2001-05", 23))));
  EXPECT_EQ(fieldText(*tag, "TDRC"), "2015");
  EXPECT_EQ(tag->FindTXXX(QStringLiteral("RECORDINGTIME")), 0);
}

// An ID3v2.3 save keeps each v2.4 field in the form the ID3v2.3 tag read held it: another
// program's own frame stays that frame, edited or not; a user text this program once wrote
// for a sort order stays as it was until the sort order is changed, which then goes into
// the frame ID3v2.3 readers look for. A field typed into the tag takes the v2.3 form.
TEST(Id32V23Forms, AnID3v23SaveKeepsEachFieldInTheFormTheTagHeldItIn) {
  const auto v23 = [](const char* id, const char* text) {
    return tagbuild::frame(id, QByteArray(1, '\0') + QByteArray(text), false);
  };
  const auto user = [&](const char* description, const char* text) {
    return tagbuild::frame("TXXX", QByteArray(1, '\0') + description + QByteArray(1, '\0') + text, false);
  };
  const struct Case {
    const char* name;
    QByteArray frames;                      // of the ID3v2.3 tag read
    const char* field;                      // set to `value`, or null for a save without change
    const char* value;
    QByteArrayList written;                 // frames the ID3v2.3 save holds
    QByteArrayList notWritten;              // byte strings it must not hold
  } cases[] = {
      {"another program's mood, unchanged", v23("TMOO", "Calm"), nullptr, nullptr, {v23("TMOO", "Calm")}, {"MOOD"}},
      {"another program's mood, edited", v23("TMOO", "Calm"), "TMOO", "Happy", {v23("TMOO", "Happy")}, {"MOOD"}},
      {"another program's release time", v23("TDRL", "2012-03-04"), nullptr, nullptr, {v23("TDRL", "2012-03-04")},
       {"RELEASETIME"}},
      {"another program's original release date beside its year", v23("TDOR", "1999-05-06") + v23("TORY", "1999"),
       nullptr, nullptr, {v23("TDOR", "1999-05-06"), v23("TORY", "1999")}, {"ORIGINALRELEASETIME"}},
      {"another program's tagging time", v23("TDTG", "2012-01-01T10:00:00"), nullptr, nullptr,
       {v23("TDTG", "2012-01-01T10:00:00")}, {}},
      {"a sort order this program wrote as a user text, unchanged", user("ARTISTSORT", "Artist, The"), nullptr, nullptr,
       {user("ARTISTSORT", "Artist, The")}, {"TSOP"}},
      {"a sort order this program wrote as a user text, edited", user("ARTISTSORT", "Artist, The"), "TSOP", "Other",
       {v23("TSOP", "Other")}, {"ARTISTSORT"}},
      {"a sort order typed in", v23("TIT2", "Song"), "TSOA", "Album, An", {v23("TSOA", "Album, An")}, {"ALBUMSORT"}},
      {"a mood typed in", v23("TIT2", "Song"), "TMOO", "Calm", {user("MOOD", "Calm")}, {"TMOO"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto tag = id32test::load(tagbuild::tag(3, c.frames));
    if (c.field) {
      auto* field = tag->FrameAs<TTextFrame>(QLatin1String(c.field));
      field->Text = QLatin1String(c.value);
      field->Present = true;
    }
    const QByteArray saved = id32test::saved(*tag, false);
    for (const QByteArray& frame : c.written) EXPECT_TRUE(saved.contains(frame)) << frame.toStdString();
    for (const QByteArray& bytes : c.notWritten) EXPECT_FALSE(saved.contains(bytes)) << bytes.toStdString();
    EXPECT_EQ(id32test::saved(*id32test::load(saved), false), saved) << "a second save changes nothing";
  }
}

// Found by fuzzing: an original release time of several stamps, the first a whole date
// (another program's list, or bytes after the date). Saved as ID3v2.3, its user text keeps
// the stamps apart as the recording time's does; read back, the date is that text again,
// and a second save writes the same bytes (it once lost all but the year).
TEST(Id32V23Forms, AnOriginalReleaseTimeOfSeveralStampsComesBackWhole) {
  for (const char* stamps : {"1999-05-06|2001", "1999-05-06|TDRL junk/", "1999-05|2000-01-02"}) {
    SCOPED_TRACE(stamps);
    auto tag = id32test::load(tagbuild::tag(4, text24("TIT2", "Song") + text24("TDOR", stamps)));
    ASSERT_EQ(fieldText(*tag, "TDOR"), QLatin1String(stamps));
    const QByteArray first = id32test::saved(*tag, false);
    const auto back = id32test::load(first);
    EXPECT_EQ(fieldText(*back, "TDOR"), QLatin1String(stamps));
    EXPECT_EQ(id32test::saved(*back, false), first);
  }
}

// Found by fuzzing: a recording time whose text holds many stamps, empty ones and texts with
// "/" among them. Saved as ID3v2.3, its years go into TYER frames and the whole text into the
// user text; read back, the date is that text again, and every further save is the same.
TEST(Id32V23Forms, ARecordingTimeOfManyStampsComesBackWhole) {
  QFile fixture(QStringLiteral(VANTOR_TEST_DATA "/tagged/recording_time_of_many_stamps.id3"));
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  auto tag = id32test::load("ID3" + fixture.readAll());
  const QString stamps = fieldText(*tag, "TDRC");
  ASSERT_TRUE(stamps.contains('|') && stamps.contains('/')) << stamps.toStdString();
  for (const bool v24 : {false, true}) {
    SCOPED_TRACE(v24 ? "ID3v2.4" : "ID3v2.3");
    const QByteArray first = id32test::saved(*tag, v24);
    const auto back = id32test::load(first);
    EXPECT_EQ(fieldText(*back, "TDRC"), stamps);
    EXPECT_EQ(id32test::saved(*back, v24), first);
  }
}

// Found by fuzzing: an original release time of several stamps whose first gives no year as
// stored ("1970-" beside another value), or whose first is a year alone. ID3v2.3's
// original-year frame holds one value: it takes the first stamp (as it came, or its year), and
// the user text the whole text, so the date reads back as it was read first and a second
// ID3v2.3 save writes the same bytes. Joined by "/" into the year frame, the stamps once read
// back as another date, and a second save added the user text; a year alone lost the stamps
// after it. Tags of several stamps as mutagen writes them, and one built by hand (mutagen
// writes no stamp it cannot read).
TEST(Id32V23Forms, AnOriginalReleaseTimeOfSeveralStampsIsStableOverID3v23Saves) {
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is not installed";
  const char* const script = R"(
import sys
from mutagen.id3 import ID3, TDOR, TIT2, Encoding
t = ID3()
t.add(TIT2(encoding=Encoding.UTF8, text="Song"))
t.add(TDOR(encoding=Encoding.UTF8, text=sys.argv[2].split("|")))
open(sys.argv[1], "wb").close()
t.save(sys.argv[1], v2_version=4, padding=lambda info: 0)
print("{}")
)";
  QTemporaryDir dir;
  const auto byMutagen = [&](const char* stamps) {
    const QString path = dir.filePath("original.id3");
    EXPECT_TRUE(peer::runMutagen(script, {path, QString::fromUtf8(stamps)}));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  };
  const struct Case {
    const char* stored;  // TDOR's stamps as read, "|" between them
    QByteArray tag;      // the ID3v2.4 tag
  } cases[] = {
      {"1999|2001", byMutagen("1999|2001")},
      {"|1971", byMutagen("|1971")},
      {"1970-|C2", tagbuild::tag(4, text24("TIT2", "Song") + text24("TDOR", "1970-|C2"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    auto tag = id32test::load(c.tag);
    ASSERT_EQ(fieldText(*tag, "TDOR"), QLatin1String(c.stored));
    const QString shown = id32test::text(*tag, "TDOR");
    const QByteArray first = id32test::saved(*tag, false);
    v23PeerView(first, dir.filePath("v23.mp3"));
    const auto back = id32test::load(first);
    EXPECT_EQ(fieldText(*back, "TDOR"), QLatin1String(c.stored));
    EXPECT_EQ(id32test::text(*back, "TDOR"), shown);
    EXPECT_EQ(id32test::text(*back, "TIT2"), "Song");
    EXPECT_EQ(back->FindTXXX(QStringLiteral("ORIGINALRELEASETIME")), -1) << "the date is a user text again";
    EXPECT_EQ(id32test::saved(*back, false), first) << "a second ID3v2.3 save changes nothing";
  }
}
