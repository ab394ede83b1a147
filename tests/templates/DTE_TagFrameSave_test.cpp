// Saving the dynamic tag page, read back by python3-mutagen after the cache files were put
// into the file by the tag cache: only the page's fields change the tag, every frame the
// page does not own stays; the ID3v1 tag from the file's bytes; an Ogg file's comments by
// vorbiscomment; a cache folder that cannot be written marks the page failed.

#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

#include <functional>

#include "controls/KZRGenre.h"
#include "controls/KZRSpeedButtonMaskEdit.h"
#include "controls/KZRSpeedButtonMonthEdit.h"
#include "controls/KZRSpeedButtonSpin.h"
#include "controls/KZRTrack.h"
#include "dte_page_fixture.h"
#include "support/qstring_print.h"
#include "tags/LibraryHelpers.h"

namespace {

using dte::combo;
using dte::PageRig;

// A file with everything the page must not lose: three comments (the first one is what the
// comment field shows), another program's private frame and popularimeter, a rating.
const QString kRichFile = QStringLiteral(
    "[['TIT2', {'encoding': 0, 'text': ['Old Title']}],"
    " ['TALB', {'encoding': 0, 'text': ['Old Album']}],"
    " ['COMM', {'encoding': 0, 'lang': 'eng', 'desc': '', 'text': ['Old comment']}],"
    " ['COMM', {'encoding': 0, 'lang': 'eng', 'desc': 'DBEComment', 'text': ['From the library']}],"
    " ['COMM', {'encoding': 1, 'lang': 'deu', 'desc': '', 'text': ['Deutscher Kommentar']}],"
    " ['COMM', {'encoding': 0, 'lang': 'eng', 'desc': 'MusicMatch_Mood', 'text': ['Calm']}],"
    " ['PRIV', {'owner': 'Other Program', 'data': '00ff10'}],"
    " ['PRIV', {'owner': 'Vantor12ID', 'data': '4f6c64'}],"
    " ['POPM', {'email': 'someone@example.org', 'rating': 196, 'count': 3}]]");

const QString kMarker = QStringLiteral("Vantor12ID|Tagged by Vantor2, Dynamic Tag Editor");
const QString kForeignPriv = QStringLiteral("Other Program|00ff10");
const QString kDBE = QStringLiteral("eng|DBEComment|From the library");
const QString kGerman = QStringLiteral("deu||Deutscher Kommentar");
const QString kMood = QStringLiteral("eng|MusicMatch_Mood|Calm");

TEST(DTETagFrameSave, OnlyThePagesFieldsChangeTheTag) {
  const struct {
    const char* name;
    QList<TDTEPageField> fields;
    std::function<void(PageRig&)> edit;
    QStringList comments;  // in file order
    std::function<void(const dte::TDump&)> more;
  } cases[] = {
      {"a changed comment is changed in the frame it was read from; the others stay",
       {combo("Comment", "TCOMM")},
       [](PageRig& r) { r.Combo("TCOMM")->SetEditText("New comment"); },
       {"eng||New comment", kMood, kDBE, kGerman},
       [](const dte::TDump& d) { EXPECT_EQ(d.Text("TIT2"), "Old Title"); }},
      {"an untouched comment field leaves its comment as it was, language and description",
       {combo("Comment", "TCOMM"), combo("Title", "TITL")},
       [](PageRig& r) { r.Combo("TITL")->SetEditText("New Title"); },
       {"eng||Old comment", kMood, kDBE, kGerman},
       [](const dte::TDump& d) { EXPECT_EQ(d.Text("TIT2"), "New Title"); }},
      {"a page without comment fields leaves every comment as it was",
       {combo("Album", "TALB")},
       [](PageRig& r) { r.Combo("TALB")->SetEditText("New Album"); },
       {"eng||Old comment", kMood, kDBE, kGerman},
       [](const dte::TDump& d) { EXPECT_EQ(d.Text("TALB"), "New Album"); }},
      // The tag is ID3v2.3, which carries the mood frame of ID3v2.4 as a "MOOD" user text.
      {"a mood written replaces the mood comment and sets the mood; the others stay",
       {combo("Mood", "TMOO")},
       [](PageRig& r) { r.Combo("TMOO")->SetEditText("Happy"); },
       {"ENG|MusicMatch_Mood|Happy", "eng||Old comment", kDBE, kGerman},
       [](const dte::TDump& d) { EXPECT_TRUE(d.txxx.contains("MOOD|Happy")) << d.txxx.join(u',').toStdString(); }},
      {"rating Good writes 3",
       {combo("Rating", "TRAT")},
       [](PageRig& r) { r.Combo("TRAT")->SetItemIndex(3); },
       {"eng||Old comment", kMood, kDBE, kGerman},
       [](const dte::TDump& d) { EXPECT_EQ(d.txxx, QStringList{"#Vantor2 Rating|3"}); }},
      {"the empty rating writes nothing",
       {combo("Rating", "TRAT")},
       [](PageRig& r) { r.Combo("TRAT")->SetItemIndex(0); },
       {"eng||Old comment", kMood, kDBE, kGerman},
       [](const dte::TDump& d) { EXPECT_TRUE(d.txxx.isEmpty()) << d.txxx.join(u',').toStdString(); }},
      {"a tempo of zero is not written even with its save toggle down",
       {{"BPM", 7, "TBPM"}},
       [](PageRig& r) {
         auto* b = r.page->BPMField();
         b->SetEditMaskText(QStringLiteral("000") + QLocale().decimalPoint() + QStringLiteral("00"));
         b->SetSaveField(true);
         b->SetState(true);
       },
       {"eng||Old comment", kMood, kDBE, kGerman},
       [](const dte::TDump& d) { EXPECT_FALSE(d.text.contains("TBPM")); }},
      {"a tempo is written as its masked text",
       {{"BPM", 7, "TBPM"}},
       [](PageRig& r) {
         auto* b = r.page->BPMField();
         b->SetEditMaskText(QStringLiteral("120") + QLocale().decimalPoint() + QStringLiteral("00"));
         b->SetSaveField(true);
       },
       {"eng||Old comment", kMood, kDBE, kGerman},
       // ID3v2.3 keeps whole beats.
       [](const dte::TDump& d) { EXPECT_EQ(d.Text("TBPM"), "120"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PageRig rig(c.fields);
    const QString path = rig.Song("song.mp3", kRichFile);
    rig.Show(path);
    c.edit(rig);
    ASSERT_TRUE(rig.page->SavePage(false));
    ASSERT_EQ(rig.Commit(path), CommitDone);
    const dte::TDump d = dte::Dump(path);
    EXPECT_EQ(d.comments, c.comments);
    // The program's own marker replaces its old one in place; another owner's frame stays.
    EXPECT_EQ(d.privs, (QStringList{kMarker, kForeignPriv}));
    EXPECT_EQ(d.popm, QStringList{"someone@example.org|196"});
    // The tagging time is an ID3v2.4 frame; these tags are written as ID3v2.3.
    EXPECT_FALSE(d.text.contains("TDTG")) << "an ID3v2.4 frame in an ID3v2.3 tag";
    c.more(d);
  }
}

// A second save of the same file starts from what the first one wrote.
TEST(DTETagFrameSave, ASecondVisitStartsFromTheCacheFile) {
  PageRig rig({combo("Title", "TITL"), combo("Album", "TALB")});
  const QString a = rig.Song("a.mp3", kRichFile);
  const QString b = rig.Song("b.mp3", kRichFile);
  rig.Show(a);
  rig.Combo("TITL")->SetEditText("Edited Title");
  ASSERT_TRUE(rig.page->SavePage(false));
  rig.Show(b);
  ASSERT_TRUE(rig.page->SavePage(false));
  rig.Show(a, {.Direction = -1});
  EXPECT_TRUE(rig.page->HasCachedID3v2);
  EXPECT_EQ(rig.Combo("TITL")->EditText(), "Edited Title");
  rig.Combo("TALB")->SetEditText("Edited Album");
  ASSERT_TRUE(rig.page->SavePage(false));
  ASSERT_EQ(rig.Commit(a), CommitDone);
  const dte::TDump d = dte::Dump(a);
  EXPECT_EQ(d.Text("TIT2"), "Edited Title");
  EXPECT_EQ(d.Text("TALB"), "Edited Album");
}

// Bytes 0..127 of an ID3v1.1 tag (title 3, artist 33, album 63, year 93, comment 97,
// track 126, genre 127).
QByteArray id3v1(const char* title, const char* artist, const char* album, const char* year, const char* comment,
                 quint8 track, quint8 genre) {
  QByteArray t("TAG");
  auto field = [&t](const char* s, int n) { t += QByteArray(s).leftJustified(n, '\0', true); };
  field(title, 30), field(artist, 30), field(album, 30), field(year, 4), field(comment, 28);
  t += '\0';
  t += char(track);
  t += char(genre);
  return t;
}

// A file with only an ID3v1 tag: the page shows its values, and saving without a touch
// carries them into the new ID3v2 tag; the new ID3v1 tag takes the edits.
TEST(DTETagFrameSave, AnID3v1OnlyFileCarriesItsValuesIntoTheNewTag) {
  PageRig rig({combo("Artist", "TART"), combo("Album", "TALB"), combo("Title", "TITL"), {"Year", 9, "TRECY"},
               {"Track", 3, "TRCK"}, {"Genre", 10, "TGEN"}});
  const QString path = rig.Song("v1.mp3", {});
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(id3v1("One Title", "One Artist", "One Album", "1999", "c", 7, 17));  // 17: Rock
  }
  rig.Show(path);
  EXPECT_EQ(rig.Combo("TART")->EditText(), "One Artist");
  EXPECT_EQ(rig.Combo("TALB")->EditText(), "One Album");
  EXPECT_EQ(rig.Combo("TITL")->EditText(), "One Title");
  EXPECT_EQ(rig.page->YearField("TRECY")->Value(), 1999);
  EXPECT_EQ(rig.page->TrackField("TRCK")->CurrentTrack(), 7);
  EXPECT_EQ(rig.page->GenreField()->GetGenreText(), "Rock");

  rig.Combo("TITL")->SetEditText("Two Title");
  ASSERT_TRUE(rig.page->SavePage(true));
  ASSERT_EQ(rig.Commit(path), CommitDone);
  const dte::TDump d = dte::Dump(path);
  EXPECT_EQ(d.Text("TPE1"), "One Artist");
  EXPECT_EQ(d.Text("TALB"), "One Album");
  EXPECT_EQ(d.Text("TIT2"), "Two Title");
  EXPECT_EQ(d.Text("TRCK").section(u'/', 0, 0), "7");
  EXPECT_EQ(d.Text("TCON"), "Rock");
  EXPECT_TRUE(d.Text("TDRC").startsWith("1999")) << d.Text("TDRC").toStdString();

  const QByteArray bytes = readFileBytes(path);
  const QByteArray v1 = bytes.right(128);
  ASSERT_TRUE(v1.startsWith("TAG"));
  EXPECT_EQ(v1.mid(3, 30), QByteArray("Two Title").leftJustified(30, '\0'));
  EXPECT_EQ(v1.mid(33, 30), QByteArray("One Artist").leftJustified(30, '\0'));
  EXPECT_EQ(v1.mid(63, 30), QByteArray("One Album").leftJustified(30, '\0'));
  EXPECT_EQ(v1.mid(93, 4), QByteArray("1999"));
  EXPECT_EQ(quint8(v1[126]), 7);
  EXPECT_EQ(quint8(v1[127]), 17);
  EXPECT_EQ(bytes.count("TAG"), 1) << "one ID3v1 tag, replaced in place";
}

// An Ogg file: the fields Vorbis comments cannot carry are switched off; the unchanged
// values are carried into the cache tag and the finish writes them as comments.
TEST(DTETagFrameSave, AnOggFileWritesItsCommentsFromThePage) {
  PageRig rig({combo("Title", "TITL"), combo("Album", "TALB"), combo("Subtitle", "TSUB"), {"BPM", 7, "TBPM"},
               {"Pictures", 8, "TPIC"}});
  const QString path = rig.dir.filePath("tone.ogg");
  ASSERT_TRUE(QFile::copy(dte::kOgg, path));
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  const PeerResult w = runProgram("/usr/bin/vorbiscomment", {"-w", "-t", "TITLE=Ogg Title", "-t", "ALBUM=Ogg Album", path});
  ASSERT_TRUE(w.ran && w.exitCode == 0) << "vorbiscomment is needed (scripts/setup.sh): " << w.err.toStdString();
  rig.files.Add(path, -1);
  rig.Show(path);

  EXPECT_TRUE(rig.page->OggFieldsDisabled);
  EXPECT_TRUE(rig.Combo("TITL")->cEnabled());
  EXPECT_FALSE(rig.Combo("TSUB")->cEnabled());
  EXPECT_FALSE(rig.page->BPMField()->cEnabled());
  EXPECT_FALSE(rig.page->FieldsHost()->findChild<QWidget*>("ctrl_bpmbtn_zzTBPM")->isEnabled());
  EXPECT_FALSE(rig.page->FieldsHost()->findChild<QWidget*>("ctrl_picblock_zzTPIC")->isEnabled());
  EXPECT_EQ(rig.Combo("TALB")->EditText(), "Ogg Album");

  rig.Combo("TITL")->SetEditText("New Ogg Title");
  ASSERT_TRUE(rig.page->SavePage(false));
  const int i = rig.Index(path);
  TMP3Object writer;
  ASSERT_TRUE(writer.LoadStreamInfo(path));
  ASSERT_TRUE(writer.SaveOggComments(path, rig.files.GetID32FileName(rig.page->CacheFolder, i),
                                     rig.files.GetOggFileName(rig.page->CacheFolder, i)));
  const PeerResult l = runProgram("/usr/bin/vorbiscomment", {"-l", path});
  ASSERT_TRUE(l.ran && l.exitCode == 0) << l.err.toStdString();
  const QStringList lines = l.out.split(u'\n', Qt::SkipEmptyParts);
  EXPECT_TRUE(lines.contains("TITLE=New Ogg Title")) << l.out.toStdString();
  EXPECT_TRUE(lines.contains("ALBUM=Ogg Album")) << l.out.toStdString();

  // A file after the Ogg one gets its fields back.
  const QString mp3 = rig.Song("after.mp3", {});
  rig.Show(mp3);
  EXPECT_FALSE(rig.page->OggFieldsDisabled);
  EXPECT_TRUE(rig.Combo("TSUB")->cEnabled());
}

// A cache folder that a file blocks: the page is marked failed, the message shown, the
// file untouched; a later save into a usable folder clears the mark.
TEST(DTETagFrameSave, ACacheFolderBlockedByAFileMarksThePageFailed) {
  PageRig rig({combo("Title", "TITL")});
  const QString path = rig.Song("song.mp3", kRichFile);
  const QByteArray before = readFileBytes(path);
  const QString good = rig.page->CacheFolder;
  const QString blocker = rig.dir.filePath("blocked");
  writeFile(blocker, "not a folder");
  rig.page->CacheFolder = blocker + u'/';
  rig.Show(path);
  rig.Combo("TITL")->SetEditText("Lost?");
  EXPECT_FALSE(rig.page->SavePage(true));
  EXPECT_EQ(rig.page->FailedFiles(), QStringList{path});
  EXPECT_TRUE(rig.page->IsFileFailed(path));
  EXPECT_FALSE(rig.dialogs.shown.isEmpty()) << "the failure is shown";
  EXPECT_EQ(readFileBytes(path), before);
  EXPECT_EQ(readFileBytes(blocker), QByteArray("not a folder"));

  rig.page->CacheFolder = good;
  rig.Show(path);
  rig.Combo("TITL")->SetEditText("Kept");
  EXPECT_TRUE(rig.page->SavePage(true));
  EXPECT_TRUE(rig.page->FailedFiles().isEmpty());
}

}  // namespace
