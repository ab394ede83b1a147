// The advanced tag editor over real MPEG files: fields edited on every page, a locked field
// carried over, Next/Back through the cache files and the commit at the end, checked with
// python3-mutagen (and the raw ID3v1 bytes); the frames the pages do not show survive; the
// commit that cannot write a file keeps its edits and says so; Next and Back never leave the
// list or the file shown; library records show their own rating.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QCalendarWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "../online/CddbStubServer.h"
#include "controls/KZRCombo.h"
#include "controls/KZREdit.h"
#include "controls/KZRGenre.h"
#include "controls/KZRSpeedButtonDateEdit.h"
#include "controls/KZRSpeedButtonEdit.h"
#include "controls/KZRSpeedButtonMaskEdit.h"
#include "controls/KZRSpeedButtonMonthEdit.h"
#include "controls/KZRSpeedButtonSpin.h"
#include "controls/KZRTrack.h"
#include "core/RegVantor.h"
#include "explorer/ATEPictureList.h"
#include "explorer/ATEStoredTag.h"
#include "explorer/ATETagLists.h"
#include "explorer/ATETextList.h"
#include "core/AdvancedTagEditorFiles.h"
#include "explorer/AdvancedTagEditorForm.h"
#include "explorer/BPMCounterToolBaseFormUnit.h"
#include "core/CacheHandler.h"
#include "explorer/IPLMCLToolBaseFormUnit.h"
#include "explorer/SelectDateToolBaseFormUnit.h"
#include "platform/kept_attributes.h"
#include "support/file_attributes.h"
#include "support/file_bytes.h"
#include "support/link_chains.h"
#include "support/mutagen_peer.h"
#include "support/picture_bytes.h"
#include "support/qstring_print.h"
#include "support/read_only.h"
#include "support/screenshot.h"
#include "support/scripted_dialogs.h"
#include "tags/CapitalizerUnit.h"
#include "tags/MP3Object.h"
#include "sample_files.h"
#include "advanced_tag_editor_fixture.h"
#include "support/event_wait.h"

namespace {

// Tags a copy of the stream as another program would: the main texts, and frames the
// editor's pages do not show, among them another program's private frame and an old
// marker of this program that the editor replaces.
const char* kForeignTagScript = R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, POPM, PCNT, UFID, SYLT, RVA2, GEOB, PRIV
path, n = sys.argv[1], sys.argv[2]
t = ID3()
t.add(TIT2(encoding=0, text=["Title " + n]))
t.add(TPE1(encoding=0, text=["Artist " + n]))
t.add(TALB(encoding=0, text=["Album " + n]))
t.add(TRCK(encoding=0, text=[n]))
t.add(POPM(email="a@b.example", rating=200, count=3))
t.add(PCNT(count=42))
t.add(UFID(owner="http://ids.example", data=b"id-" + n.encode()))
t.add(SYLT(encoding=0, lang="eng", format=2, type=1, desc="sync", text=[("la", 1000), ("li", 2000)]))
t.add(RVA2(desc="track", channel=1, gain=-3.5, peak=0.5))
t.add(GEOB(encoding=0, mime="application/octet-stream", filename="blob.bin", desc="blob", data=b"\x00\x01\x02"))
t.add(PRIV(owner="Some Owner", data=b"\x01\x02\x03"))
t.add(PRIV(owner="VantorID", data=b"old marker"))
t.save(path, v2_version=4)
print("{}")
)";

// What mutagen reads: every frame by its key, the values a test compares as texts.
const char* kDumpScript = R"py(
import sys, json
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
out = {}
for k, f in t.items():
    if k.startswith("PRIV:"):
        out[k] = f.data.decode("latin-1")
    elif hasattr(f, "people"):
        out[k] = ["=".join(p) for p in f.people]
    elif k.startswith("APIC:"):
        out[k] = "%s/%d/%d" % (f.mime, f.type, len(f.data))
    elif hasattr(f, "text"):
        out[k] = [str(x) for x in f.text] if isinstance(f.text, list) else str(f.text)
    elif hasattr(f, "url"):
        out[k] = f.url
    else:
        out[k] = f.HashKey
out["(privs)"] = sum(1 for k in t if k.startswith("PRIV:"))
out["(own privs)"] = [f.owner for f in t.getall("PRIV") if f.owner in ("VantorID", "Vantor12ID")]
print(json.dumps(out))
)py";

// The editor's main window: tags are written as ID3v2.4 unless a test says otherwise.

QString frameText(const QJsonObject& frames, const QString& key) {
  // The placeholder text keeps a missing frame apart from a frame whose text is empty, so a test
  // can ask for either one. A value that is neither an array nor a string, such as the "(privs)"
  // count, comes back as an empty string, because toString() does not convert numbers.
  if (!frames.contains(key)) return QStringLiteral("(absent)");
  const QJsonValue v = frames.value(key);
  if (v.isArray()) {
    QStringList parts;
    for (const QJsonValue& part : v.toArray()) parts << part.toString();
    // Several values become one text to compare with: the people list ["producer=Pat",
    // "engineer=Sam"] reads "producer=Pat|engineer=Sam", and a frame with a single text is just
    // that text.
    return parts.join(u'|');
  }
  return v.toString();
}

// The ID3v1 fields of the file's last 128 bytes.
struct ID3v1 {
  QString title, artist, album, comment;
  // Stays -1 when the file has no ID3v1 tag or when the tag carries no track number, so it cannot
  // be mistaken for a stored track 0.
  int track = -1;
};
// Reads the fixed layout straight from the bytes, without mutagen: after the three letters "TAG"
// come title, artist and album of 30 bytes each, from 3, 33 and 63. The year at 93 to 96 is
// skipped, and the comment follows at 97. A file without the marker gives empty texts and track
// -1.
ID3v1 readID3v1(const QString& path) {
  const QByteArray all = readFileBytes(path);
  const QByteArray tag = all.right(128);
  if (!tag.startsWith("TAG")) return {};
  // A field may be padded with zero bytes or with blanks. Cutting at the first zero and then
  // trimming handles both, so "V1 Title" reads the same whichever padding fills its 30 bytes.
  // Bytes after the first zero are ignored.
  const auto field = [&](int at, int size) { return QString::fromLatin1(tag.mid(at, size)).section(QChar(0), 0, 0).trimmed(); };
  ID3v1 v{field(3, 30), field(33, 30), field(63, 30), field(97, 28)};
  // In ID3v1.1 a zero at byte 125 says that byte 126 is the track number; otherwise both bytes
  // belong to a 30-byte comment. That is why the comment above is read as 28 bytes. The cast to
  // quint8 keeps track numbers above 127 from turning negative where char is signed.
  v.track = tag[125] == 0 ? quint8(tag[126]) : -1;
  return v;
}

// Gives each test three copies of one audio stream, tagged as another program would tag them. They
// differ in the number put into title, artist, album, track and the UFID data, so a value that
// ends up in the wrong file shows at once.
class AdvancedTagEditor : public AdvancedTagEditorFixture {
 protected:
  // Index i holds song(i+1).mp3, whose tag says "Title i+1": files[1] is the one with "Title 2".
  QStringList files;

  // A failed ASSERT in SetUp makes GoogleTest skip the test body, so without mutagen a test stops
  // with this message instead of failing later on empty dumps.
  void SetUp() override {
    ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
    AdvancedTagEditorFixture::SetUp();
    for (const char* n : {"1", "2", "3"}) {
      const QString path = dir.filePath(QStringLiteral("song%1.mp3").arg(n));
      writeFile(path, readFileBytes(kStream));
      ASSERT_TRUE(peer::runMutagen(kForeignTagScript, {path, QString::fromLatin1(n)}));
      files << path;
    }
  }

  // Looks a control up by type and object name together, so a control of another class under the
  // same name counts as missing. EXPECT is used because ASSERT macros need a function that returns
  // void; the name is therefore reported before the null pointer goes back to the caller.
  template <class T>
  T* find(const char* name) {
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  TKZRCombo* combo(const char* name) { return find<TKZRCombo>(name); }
  // Sets the text by a call and sends no key presses. Tests that depend on a field gaining and
  // losing the focus drive the line edit inside the combo with QTest instead.
  void type(const char* name, const QString& value) { combo(name)->SetEditText(value); }
  void click(const char* name) { find<QPushButton>(name)->click(); }

  // If mutagen fails, the result is an empty object and frameText then says "(absent)" for
  // whatever key is asked. A check for an absent frame therefore needs a check beside it that some
  // other frame is present.
  QJsonObject dump(const QString& path) {
    const auto doc = peer::runMutagen(kDumpScript, {path});
    return doc ? doc->object() : QJsonObject();
  }
};

// Walks file 1, file 2, back to 1, to 2 again, to 3 and then Finish. This way file 1 is written
// from edits that went through the cache twice, file 2 from a few edits, and file 3 from nothing
// but the locked album.
TEST_F(AdvancedTagEditor, EditsOnEveryPageReachEachFileAndUnshownFramesStay) {
  open(files);
  EXPECT_EQ(find<QLabel>("lblProgressMessage")->text(), "Editing file 1 of 3");
  EXPECT_EQ(combo("fldTitle")->EditText(), "Title 1");
  EXPECT_EQ(find<QTabWidget>("PageControl")->count(), 9);

  // ID3 v1.1
  type("fldID31Title", "V1 Title");
  type("fldID31Comment", "V1 note");
  // A spin box holds a number even when its field counts as empty: a cleared fldID31Year shows
  // 2002 with SaveField false. The value and the wish to write it are therefore set separately,
  // here and for the release and recording years.
  find<TKZRSpeedButtonSpin>("fldID31Track")->SetValue(7);
  find<TKZRSpeedButtonSpin>("fldID31Track")->SetSaveField(true);
  // Artist
  type("fldLeadArtist", "Lead One");
  type("fldConductor", "Maestro");
  find<TKZRSpeedButtonEdit>("fldArtistWebPage")->SetEditText("https://artist.example/");
  // Album: the album title is locked, so every following file takes it
  type("fldAlbumTitle", "Shared Album");
  // The lock makes this text win over what the next files hold: files 2 and 3 come with "Album 2"
  // and "Album 3" and must both end up with "Shared Album".
  combo("fldAlbumTitle")->SetLocked(true);
  // Unlike the spin boxes, the track panel gets no SetSaveField call here, and the pair is still
  // expected in the file as "3/12". The tag came with a plain "1".
  find<TKZRTrack>("fldTrack")->SetCurrentTrack(3);
  find<TKZRTrack>("fldTrack")->SetTotalTrack(12);
  find<TKZRSpeedButtonSpin>("fldReleaseYear")->SetValue(2001);
  find<TKZRSpeedButtonSpin>("fldReleaseYear")->SetSaveField(true);
  // Song
  type("fldTitle", "New Title");
  type("fldComposer", "Composer One");
  // The rating goes into the program's own user text, "#Vantor2 Rating" with the value 4. The
  // other program's POPM frame with 200 is a separate frame and must still be there after the
  // save.
  combo("RatingKZRCombo")->SetItemIndex(4);
  // The columns are language, description and text. The row comes back under the key
  // USLT:words:eng, so the language name "English" has been turned into its three-letter code on
  // the way.
  form->Lists->USLT->AddRow({"English", "words", "la la la"});
  // Recording
  type("fldMood", "Calm");
  type("fldProduced", "Produced 2001");
  find<TKZRSpeedButtonMaskEdit>("fldBPM")->SetEditMaskText("128");
  // The field is one flat list in which roles and names take turns. It must be split into pairs
  // again when written, so mutagen sees producer=Pat and engineer=Sam in TIPL.
  find<TKZRSpeedButtonEdit>("fldProductionCreditsList")->SetEditText("producer; Pat; engineer; Sam");
  find<TKZRSpeedButtonSpin>("fldRecordingYear")->SetValue(1999);
  find<TKZRSpeedButtonSpin>("fldRecordingYear")->SetSaveField(true);
  // Original
  type("fldOriginalLeadArtist", "First Performer");
  // Pictures
  const QByteArray cover = PictureBytes("PNG");
  writeFile(dir.filePath("cover.png"), cover);
  form->Lists->Pictures->AddPicture("Front", "Cover (front)", dir.filePath("cover.png"));
  // User
  form->Lists->COMM->AddRow({"English", "Note", "A comment"});
  // File
  type("fldEncodedBy", "Encoder Person");
  find<TKZREdit>("fldFileOwner")->SetEditText("Owner One");

  click("NextButton");
  EXPECT_EQ(form->CurrentIndex, 1);
  EXPECT_EQ(combo("fldTitle")->EditText(), "Title 2");
  EXPECT_EQ(combo("fldAlbumTitle")->EditText(), "Shared Album") << "the locked field keeps its value";
  type("fldTitle", "Second");
  type("fldLeadArtist", "");  // an emptied field removes its frame

  click("BackButton");  // file 1 comes back from its cache files
  EXPECT_EQ(form->CurrentIndex, 0);
  EXPECT_EQ(combo("fldTitle")->EditText(), "New Title");
  EXPECT_EQ(combo("fldConductor")->EditText(), "Maestro");
  EXPECT_TRUE(form->FileList.GetModified(0)) << "a reload from the cache keeps the mark";
  // Leaving a page stores its edits in the cache folder, not in the audio file. At this point file
  // 1 has been left and loaded again, and its own tag must still be the one that SetUp wrote.
  EXPECT_EQ(dump(files[0]).value("TIT2").toArray().at(0).toString(), "Title 1") << "no file changes before the end";

  click("NextButton");
  EXPECT_EQ(combo("fldTitle")->EditText(), "Second");
  click("NextButton");
  EXPECT_EQ(form->CurrentIndex, 2);
  EXPECT_EQ(find<QPushButton>("NextButton")->text(), "&Finish");
  click("NextButton");  // Finish: commit and close
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();

  const QJsonObject one = dump(files[0]);
  // The keys are mutagen's: frame id, then description, and for comments and lyrics the language
  // too. They match exactly, capitals included, which is why the mood comment is asked for with
  // "ENG" and the user's comment with "eng". One mood typed gives two entries, TMOO and that
  // comment.
  const std::pair<const char*, const char*> expected[] = {
      {"TIT2", "New Title"},
      {"TPE1", "Lead One"},
      {"TPE3", "Maestro"},
      {"WOAR:https://artist.example/", "https://artist.example/"},
      {"TALB", "Shared Album"},
      {"TRCK", "3/12"},
      {"TDRL", "2001"},
      {"TCOM", "Composer One"},
      {"TXXX:#Vantor2 Rating", "4"},
      {"USLT:words:eng", "la la la"},
      {"TMOO", "Calm"},
      {"COMM:MusicMatch_Mood:ENG", "Calm"},
      {"TPRO", "Produced 2001"},
      {"TBPM", "128"},
      {"TIPL", "producer=Pat|engineer=Sam"},
      {"TDRC", "1999"},
      {"TOPE", "First Performer"},
      {"COMM:Note:eng", "A comment"},
      {"APIC:Front", "image/png/3/"},
      {"TENC", "Encoder Person"},
      {"TOWN", "Owner One"},
      // frames the pages do not show, as the other program wrote them
      {"PRIV:Some Owner:\x01\x02\x03", "\x01\x02\x03"},
      {"PRIV:Vantor12ID:Tagged With Vantor2", "Tagged With Vantor2"},
  };
  // The length of a picture is not known when the table is written, so it is appended here:
  // "image/png/3/" plus the number of bytes in the cover. Type 3 is what "Cover (front)" stands
  // for.
  for (const auto& [key, value] : expected)
    EXPECT_EQ(frameText(one, key), QString::fromLatin1(value) + (QByteArray(key).startsWith("APIC") ? QString::number(cover.size()) : QString())) << key << " in " << QStringList(one.keys()).join(' ').toStdString();
  // For these frames the check is that they are present, as the dump script returns just the hash
  // key for frames without text, people or a link.
  for (const char* key : {"POPM:a@b.example", "PCNT", "UFID:http://ids.example", "SYLT:sync:eng", "RVA2:track",
                          "GEOB:blob"})
    EXPECT_TRUE(one.contains(key)) << key << " was lost";
  // The tag came in with a private frame owned by "VantorID". Comparing the whole array fails both
  // when that old marker stays beside the new one and when the new one is missing.
  EXPECT_EQ(one.value("(own privs)").toArray(), QJsonArray{"Vantor12ID"}) << "exactly one marker of our own";
  // The tagging script adds no TDTG frame, so its presence here comes from the editor's save as
  // ID3v2.4.
  EXPECT_TRUE(one.contains("TDTG"));
  // The ID3v1 title is expected to differ from TIT2, which now says "New Title". Each of the two
  // tags keeps what was typed on its own page.
  const ID3v1 v1 = readID3v1(files[0]);
  EXPECT_EQ(v1.title, "V1 Title");
  EXPECT_EQ(v1.comment, "V1 note");
  EXPECT_EQ(v1.track, 7);

  const QJsonObject two = dump(files[1]);
  EXPECT_EQ(frameText(two, "TIT2"), "Second");
  EXPECT_EQ(frameText(two, "TALB"), "Shared Album");
  EXPECT_EQ(frameText(two, "TPE1"), "(absent)");
  EXPECT_EQ(frameText(two, "TBPM"), "(absent)") << "an empty tempo is no frame";
  EXPECT_TRUE(two.contains("POPM:a@b.example"));
  // The third file was only passed through, but the locked album was meant for it too.
  const QJsonObject three = dump(files[2]);
  EXPECT_EQ(frameText(three, "TALB"), "Shared Album");
  EXPECT_EQ(frameText(three, "TIT2"), "Title 3");
  EXPECT_TRUE(three.contains("SYLT:sync:eng"));
  // The pattern covers suffixes that begin with ID3, whichever tag they are for. The folder is
  // asked after Finish, when a commit that succeeded for every file must have removed them.
  EXPECT_TRUE(QDir(form->CacheFolder).entryList({"*.ID3*"}, QDir::Files).isEmpty()) << "cache files left behind";
}

// The tempo field shows the number the tag holds, nothing when there is none, and writes
// what is typed as a plain number.
TEST_F(AdvancedTagEditor, TheTempoShowsAsTheNumberTheTagHoldsAndAnEmptyFieldWritesNone) {
  // The cases run one after another on the same file. The row with 92.5 shows both directions: the
  // stored fraction is displayed as it is, while a typed 140.5 is written as 141, because TBPM
  // holds a whole number.
  const struct {
    const char* stored;  // the TBPM text another program wrote; nullptr: no frame
    const char* shown;
    const char* typed;    // then typed into the field
    const char* written;  // what mutagen reads after the save
  } cases[] = {
      {"128", "128", nullptr, "128"},      {nullptr, "", "96", "96"}, {"120", "120", "", "(absent)"},
      {"92.5", "92.5", "140.5", "141"},   {"7", "7", nullptr, "7"},
  };
  // Earlier cases leave a TBPM behind, so it is deleted first. The script counts its arguments:
  // with the path alone the file ends up without a tempo frame.
  const char* setScript = R"(
import sys
from mutagen.id3 import ID3, TBPM
t = ID3(sys.argv[1])
t.delall("TBPM")
if len(sys.argv) > 2:
    t.add(TBPM(encoding=0, text=[sys.argv[2]]))
t.save(sys.argv[1], v2_version=4)
print("{}")
)";
  for (const auto& c : cases) {
    QStringList args{files[0]};
    // No argument is passed for a null pointer, since an empty one would be counted by the script
    // and would create a frame with empty text.
    if (c.stored) args << QString::fromLatin1(c.stored);
    ASSERT_TRUE(peer::runMutagen(setScript, args));
    open({files[0]});
    auto* bpm = find<TKZRSpeedButtonMaskEdit>("fldBPM");
    EXPECT_EQ(bpm->EditFullText(), QString::fromLatin1(c.shown)) << (c.stored ? c.stored : "(none)");
    // A null pointer means the field is left alone, whereas "" means it is emptied. The empty
    // string is a valid pointer, so the third case does get in here and expects its frame to be
    // gone.
    if (c.typed) {
      bpm->SetEditMaskText(QString::fromLatin1(c.typed));
      EXPECT_TRUE(bpm->Edit()->hasAcceptableInput()) << c.typed;
    }
    click("BackButton");  // "&Save": one file
    EXPECT_EQ(frameText(dump(files[0]), "TBPM"), QString::fromLatin1(c.written)) << (c.stored ? c.stored : "(none)");
  }
  // Only a number of up to three digits and two decimals can be typed.
  open({files[0]});
  QLineEdit* edit = find<TKZRSpeedButtonMaskEdit>("fldBPM")->Edit();
  edit->clear();
  // The letters are refused one by one while the comma is taken as a decimal separator, so
  // "1a2,55x" leaves "12,55".
  QTest::keyClicks(edit, "1a2,55x");
  EXPECT_EQ(edit->text(), "12,55");
}

TEST_F(AdvancedTagEditor, AFileThatCannotBeWrittenKeepsItsEditsAndIsListedWhileTheWindowStaysOpen) {
  open(files);
  type("fldTitle", "Edited 1");
  click("NextButton");
  type("fldTitle", "Edited 2");
  click("NextButton");
  type("fldTitle", "Edited 3");
  {
    // The lock on file 2 lasts until the end of this block. The block has to close before the
    // second Finish further down, which expects the same file to be writable again.
    const ReadOnlyForTest readOnly(files[1]);
    ASSERT_TRUE(readOnly.ok()) << "chattr (e2fsprogs) is needed when the tests run as root";
    click("NextButton");  // Finish; the access question is closed without an answer
  }
  EXPECT_NE(form->result(), QDialog::Accepted) << "the window closed with edits not written";
  // Each file is committed on its own. The files before and after the blocked one are written and
  // lose their mark, and just the blocked one keeps its mark and its cached edits.
  EXPECT_FALSE(form->FileList.GetModified(0));
  EXPECT_TRUE(form->FileList.GetModified(1));
  EXPECT_FALSE(form->FileList.GetModified(2));
  ASSERT_FALSE(dialogs.shown.isEmpty());
  EXPECT_TRUE(dialogs.shown.last().contains(files[1])) << dialogs.shown.last().toStdString();
  EXPECT_FALSE(dialogs.shown.last().contains(files[0]));
  EXPECT_EQ(frameText(dump(files[0]), "TIT2"), "Edited 1");
  EXPECT_EQ(frameText(dump(files[1]), "TIT2"), "Title 2");
  EXPECT_EQ(frameText(dump(files[2]), "TIT2"), "Edited 3");
  EXPECT_TRUE(find<QPushButton>("NextButton")->isEnabled());

  // Exit now would lose the kept edits: it asks first, and No keeps the window.
  dialogs.answers = {platform::No};
  click("CancelButton");
  EXPECT_EQ(dialogs.shown.last(),
            "Would you like to exit the wizard?\r\nAll changes you have made will be lost.");
  // Once the file can be written, Finish writes what was kept.
  click("NextButton");
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(frameText(dump(files[1]), "TIT2"), "Edited 2");
}

// Files opened through symbolic links that another program breaks while the editor is open:
// a chain made a loop, the file at a chain's end deleted, a link replaced by a chain of 41
// links, the link of the folder a file lies in made a loop. Finish writes the file that is still there, keeps the others' edits and says for
// each what is the matter with its links; once the links are mended, Finish writes them.
TEST_F(AdvancedTagEditor, FilesWhoseLinksBrokeKeepTheirEditsAndTheSaveSaysWhy) {
  const QString links = dir.filePath(QStringLiteral("links"));
  const QString loop = links + QStringLiteral("/loop.mp3"), dangling = links + QStringLiteral("/dangling.mp3"),
                tooLong = links + QStringLiteral("/long.mp3");
  // The returned list holds the links of the chain. Its second entry is the one broken and mended
  // below, while the first stays as it is.
  const QStringList loopChain = makeLinkChain(loop, dir.filePath(QStringLiteral("hops/loop")), 2, files[0], true);
  makeLinkChain(dangling, dir.filePath(QStringLiteral("hops/dangling")), 2, files[1], false);
  makeLink(files[2], tooLong);
  ASSERT_FALSE(HasFailure());
  // A plain file without links, placed last in the list. It shows that four failures before it do
  // not keep the commit from reaching it.
  const QString fine = dir.filePath(QStringLiteral("fine.mp3"));
  writeFile(fine, readFileBytes(files[2]));
  const QString album = dir.filePath(QStringLiteral("album")), albumStore = dir.filePath(QStringLiteral("store"));
  const QString inAlbum = album + QStringLiteral("/song.mp3");
  writeFile(albumStore + QStringLiteral("/song.mp3"), readFileBytes(files[2]));
  makeLink(albumStore, album);
  // All links still work when the files are opened, so each tag is loaded normally. The order
  // fixes the indexes used below: 0 to 3 are the files whose links will break, 4 is the plain one.
  open({loop, dangling, tooLong, inAlbum, fine});
  // Four titles are each followed by Next, which leaves the window on the fifth file. Its title is
  // typed without a click, so that Finish runs after the links have been broken.
  for (const char* title : {"Edited 1", "Edited 2", "Edited 3", "Edited 4"}) {
    type("fldTitle", QString::fromLatin1(title));
    click("NextButton");
  }
  type("fldTitle", "Edited 5");
  // Broken now: the loop's second link names the first, the dangling chain's end is moved
  // away, the long link replaced by 41 links to the same file.
  const QString kept = dir.filePath(QStringLiteral("kept.mp3"));
  ASSERT_TRUE(QFile::remove(loopChain[1]));
  // The first link leads to the second and the second now leads back to the first, so following
  // them never reaches a file.
  makeLink(loop, loopChain[1]);
  ASSERT_TRUE(QFile::rename(files[1], kept));
  // The chain of 41 links is one more than the 40 that Linux follows when it resolves a path. It
  // is built under another name first, as the final name is still taken by the working link.
  makeLinkChain(dir.filePath(QStringLiteral("built.mp3")), dir.filePath(QStringLiteral("hops/long")), 41, files[2], false);
  // The system's rename replaces an existing name in one step and acts on the link itself, not on
  // the file it leads to. QFile::rename would not do here, since it refuses a target that exists.
  ASSERT_EQ(::rename(QFile::encodeName(dir.filePath(QStringLiteral("built.mp3"))).constData(),
                     QFile::encodeName(tooLong).constData()),
            0);
  ASSERT_TRUE(QFile::remove(album));
  // The two targets are relative and are resolved from the folder the links lie in: album leads to
  // album2 and album2 back to album. The song's own name is no link here; its path fails at the
  // folder.
  makeLink(QStringLiteral("album2"), album);
  makeLink(QStringLiteral("album"), album + QStringLiteral("2"));
  click("NextButton");  // Finish

  EXPECT_NE(form->result(), QDialog::Accepted) << "the window closed with edits not written";
  ASSERT_FALSE(dialogs.shown.isEmpty());
  // The message names the place where the dangling chain ends, with links in the path resolved.
  // The expected text takes the canonical path of the folder and adds the file name, because
  // canonicalFilePath() returns an empty string for a file that no longer exists.
  EXPECT_EQ(dialogs.shown.last().toStdString(),
            QStringLiteral("These files were not changed; their edits are kept until you save them again:\r\n\r\n"
                           "%1: its symbolic links form a loop\r\n"
                           "%2: its symbolic links lead to %3, which does not exist\r\n"
                           "%4: its chain of 41 symbolic links is longer than the 40 the system follows\r\n"
                           "%5: its path passes through the folder %6, whose symbolic links form a loop")
                .arg(loop, dangling, QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("/song2.mp3"), tooLong,
                     inAlbum, album)
                .toStdString());
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(form->FileList.GetModified(i)) << i;
  EXPECT_FALSE(form->FileList.GetModified(4));
  EXPECT_EQ(frameText(dump(fine), "TIT2"), "Edited 5");
  // The tags are read through the real paths, as the links cannot be followed at this point. The
  // files the broken links used to lead to must still hold their old titles.
  EXPECT_EQ(frameText(dump(files[0]), "TIT2"), "Title 1");
  EXPECT_EQ(frameText(dump(kept), "TIT2"), "Title 2");
  EXPECT_EQ(frameText(dump(files[2]), "TIT2"), "Title 3");
  EXPECT_EQ(frameText(dump(albumStore + QStringLiteral("/song.mp3")), "TIT2"), "Title 3");

  // Mended: the loop's link leads to its file again, the end is back, the long chain is one
  // link again, the folder's link leads to its folder. Finish writes what was kept, into the files at the chains' ends.
  ASSERT_TRUE(QFile::remove(loopChain[1]));
  makeLink(files[0], loopChain[1]);
  ASSERT_TRUE(QFile::rename(kept, files[1]));
  ASSERT_TRUE(QFile::remove(tooLong));
  makeLink(files[2], tooLong);
  ASSERT_TRUE(QFile::remove(album));
  makeLink(albumStore, album);
  click("NextButton");
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(frameText(dump(files[0]), "TIT2"), "Edited 1");
  EXPECT_EQ(frameText(dump(files[1]), "TIT2"), "Edited 2");
  EXPECT_EQ(frameText(dump(files[2]), "TIT2"), "Edited 3");
  EXPECT_EQ(frameText(dump(inAlbum), "TIT2"), "Edited 4");
  // The save must write into the file at the end of each chain. If it replaced the name that was
  // opened, a regular file would now stand where the link was. The album song is not in this list
  // because its own name is not a link.
  for (const QString& link : {loop, dangling, tooLong}) EXPECT_TRUE(QFileInfo(link).isSymLink()) << link.toStdString();
}

TEST_F(AdvancedTagEditor, NextAndBackNeverLeaveTheListNorTheFileShown) {
  // The row "Next skips a missing file" reads: start on file 1, delete the second, press Next, and
  // the window must be on index 2 with "Title 3". A null title marks the case in which the window
  // closes and no page is left to check.
  const struct Case {
    const char* what;
    int startAt;         // Next pressed this many times first
    QList<int> removed;  // files deleted after that
    const char* button;
    int index;           // the file on the pages afterwards
    const char* title;
    bool closed;
  } cases[] = {
      {"Next with every later file gone finishes", 0, {1, 2}, "NextButton", 0, nullptr, true},
      {"Next skips a missing file", 0, {1}, "NextButton", 2, "Title 3", false},
      {"Back with the first file gone stays", 1, {0}, "BackButton", 1, "Title 2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList list;
    for (int i = 0; i < 3; ++i) {
      // The index of the case goes into the name, so the deletions of one case do not reach the
      // next and the files made by SetUp stay whole. The name is cleared first because QFile::copy
      // does not overwrite.
      const QString copy = dir.filePath(QStringLiteral("%1-%2.mp3").arg(&c - cases).arg(i));
      QFile::remove(copy);
      ASSERT_TRUE(QFile::copy(files[i], copy));
      list << copy;
    }
    open(list);
    for (int i = 0; i < c.startAt; ++i) click("NextButton");
    // The files go after the list has been opened, so the window still counts three entries and
    // has to notice the gap when it moves.
    for (int i : c.removed) QFile::remove(list[i]);
    click(c.button);
    EXPECT_EQ(form->CurrentIndex, c.index);
    EXPECT_EQ(form->result() == QDialog::Accepted, c.closed);
    if (c.title) {
      EXPECT_EQ(combo("fldTitle")->EditText(), c.title);
    }
    if (!c.closed) {
      EXPECT_EQ(find<QLabel>("lblProgressMessage")->text(), QStringLiteral("Editing file %1 of 3").arg(c.index + 1));
      // Back is offered where an earlier file still exists. At index 2 the first file remains
      // although the second is gone; at index 1 the first file is the one deleted, so the button
      // must be off.
      EXPECT_EQ(find<QPushButton>("BackButton")->isEnabled(), c.index == 2);
    }
  }
}

TEST_F(AdvancedTagEditor, OneFileSavesWithSaveAndAsksBeforeExitDropsItsEdits) {
  open({files[0]});
  // The window has not been shown, so isVisible() would be false for any control. isVisibleTo()
  // asks whether the control would appear if the window did.
  EXPECT_FALSE(find<QProgressBar>("progressFileCounter")->isVisibleTo(form.get()));
  EXPECT_FALSE(find<QPushButton>("NextButton")->isVisibleTo(form.get()));
  EXPECT_EQ(find<QPushButton>("BackButton")->text(), "&Save");
  type("fldTitle", "Only");
  dialogs.answers = {platform::No};
  click("CancelButton");
  EXPECT_EQ(dialogs.shown, QStringList{"Would you like to exit the wizard?\r\nAll changes you have made will be lost."});
  EXPECT_NE(form->result(), QDialog::Accepted);
  // With a single file this button is Save. The No given before must have left the typed title in
  // place, since that is what gets written now.
  click("BackButton");
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(frameText(dump(files[0]), "TIT2"), "Only");
}

TEST_F(AdvancedTagEditor, AllGivesEveryRemainingFileTheLockedValuesAndTheNextTrackNumbers) {
  // The setting is stored before the window is created. The next check shows that it leaves the
  // first file's number alone and counts from there on.
  TRegVantor().SetAdvancedTaggerAutoIncTrackNumber(true);
  open(files);
  EXPECT_EQ(find<TKZRTrack>("fldTrack")->CurrentTrack(), 1) << "the first file keeps its own number";
  find<TKZRTrack>("fldTrack")->SetCurrentTrack(5);
  type("fldComposer", "Everyone's Composer");
  combo("fldComposer")->SetLocked(true);
  click("AllButton");
  EXPECT_EQ(form->result(), QDialog::Accepted);
  for (int i = 0; i < 3; ++i) {
    const QJsonObject frames = dump(files[i]);
    // Counting starts from the 5 typed on the first file and gives 5, 6 and 7, in place of the 1,
    // 2 and 3 the tags held. The part after a slash is cut off because a total is not what this
    // test is about.
    EXPECT_EQ(frameText(frames, "TRCK").section(u'/', 0, 0), QString::number(5 + i)) << i;
    EXPECT_EQ(frameText(frames, "TCOM"), "Everyone's Composer") << i;
    EXPECT_EQ(frameText(frames, "TIT2"), QStringLiteral("Title %1").arg(i + 1)) << i;
    EXPECT_TRUE(frames.contains("UFID:http://ids.example")) << i;
  }
}

TEST_F(AdvancedTagEditor, CopiesBetweenTheTagsSkipLockedFieldsAndNeverListTheCommentTwice) {
  open(files);
  type("fldID31Title", "From V1");
  type("fldID31Artist", "V1 Artist");
  type("fldID31Comment", "v1 words");
  combo("fldLeadArtist")->SetLocked(true);
  form->actCopyToID32->trigger();
  // The copy is repeated on purpose: each run carries the ID3v1 comment over, and the second must
  // not add another row for it. The loop below counts rows by their description and expects one.
  form->actCopyToID32->trigger();
  EXPECT_EQ(combo("fldTitle")->EditText(), "From V1");
  EXPECT_EQ(combo("fldLeadArtist")->EditText(), "Artist 1") << "a locked field was overwritten";
  int converted = 0;
  for (int row = 0; row < form->Lists->COMM->RowCount(); ++row)
    if (form->Lists->COMM->Row(row).value(1) == "Auto converted from ID3 v1.1") ++converted;
  EXPECT_EQ(converted, 1);

  type("fldTitle", "Back Again");
  // The year has to cross from the recording date to the ID3v1 year, which is a different field on
  // a different page.
  find<TKZRSpeedButtonSpin>("fldRecordingYear")->SetValue(1987);
  find<TKZRSpeedButtonSpin>("fldRecordingYear")->SetSaveField(true);
  form->actCopyFromID32->trigger();
  EXPECT_EQ(combo("fldID31Title")->EditText(), "Back Again");
  EXPECT_EQ(find<TKZRSpeedButtonSpin>("fldID31Year")->Value(), 1987);
  EXPECT_TRUE(form->FileList.GetModified(0));
}

TEST_F(AdvancedTagEditor, WithTrueID3v23TheWrittenTagLacksWhatID3v23CannotCarryAndTheFieldsSaySo) {
  for (const bool v23 : {false, true}) {
    SCOPED_TRACE(v23 ? "ID3v2.3 compatible" : "ID3v2.4");
    TRegVantor().SetTrueID3v23(v23);
    // Each round works on its own copy, as the first save would otherwise leave its sort name in
    // the tag that the second round starts from.
    const QString copy = dir.filePath(QStringLiteral("compat%1.mp3").arg(v23));
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(files[0], copy));
    open({copy});
    // isHidden() reports the label's own state, whether or not its page or the window is on
    // screen. The mark must be present exactly when the setting is on.
    EXPECT_EQ(!find<QLabel>("fldArtistSortNameXPMark")->isHidden(), v23);
    type("fldArtistSortName", "Sorted, The");
    type("fldComposer", "Kept Anyway");
    click("BackButton");  // Save
    ASSERT_EQ(form->result(), QDialog::Accepted);
    const QJsonObject frames = dump(copy);
    // TSOP is defined by ID3v2.4 and not by ID3v2.3, so the setting decides whether it is written.
    // TCOM exists in both versions and serves as proof that the rest of the edits were saved.
    EXPECT_EQ(frameText(frames, "TSOP"), v23 ? "(absent)" : "Sorted, The");
    EXPECT_EQ(frameText(frames, "TCOM"), "Kept Anyway");
  }
}

TEST_F(AdvancedTagEditor, AStoredTagExportedFromOneFileFillsTheNextFilesPages) {
  open(files);
  type("fldComposer", "Stored Composer");
  const QString stored = dir.filePath("one.TG2");
  // The file name has to be queued before the action is triggered, as the save dialog is answered
  // from this list.
  dialogs.saveNames = {stored};
  find<QToolButton>("ImportTagsToolButton")->menu()->actions().at(0)->trigger();  // "Export ID3v2 Tag"
  ASSERT_TRUE(QFileInfo::exists(stored));
  click("NextButton");
  EXPECT_EQ(combo("fldTitle")->EditText(), "Title 2");
  dialogs.openNames = {stored};
  form->StoredTag->actImportID32->trigger();
  EXPECT_EQ(combo("fldTitle")->EditText(), "Title 1");
  // The composer was typed on file 1 and had not been saved when the tag was exported. Finding it
  // here shows that the export takes what the pages show, not what the audio file holds.
  EXPECT_EQ(combo("fldComposer")->EditText(), "Stored Composer");
  EXPECT_TRUE(form->FileList.GetModified(1));
  click("NextButton");
  click("NextButton");  // Finish
  ASSERT_EQ(form->result(), QDialog::Accepted);
  const QJsonObject two = dump(files[1]);
  EXPECT_EQ(frameText(two, "TIT2"), "Title 1");
  EXPECT_EQ(frameText(two, "TCOM"), "Stored Composer");
  EXPECT_TRUE(two.contains("UFID:http://ids.example")) << "the file's own unshown frames stay";
}

// A stored tag exported over an earlier stored tag file that carries extended attributes and
// an ACL keeps the file's mode, ACL and the attributes the file system takes, as getfacl and
// getfattr read them; the one the new file could not be given (told by the test seam) is named
// in one warning, as a tag save names it.
TEST_F(AdvancedTagEditor, AStoredTagExportedOverAnEarlierOneNamesTheAttributeItCouldNotKeep) {
  AttributeFolder kept;
  open(files);
  // The hook returns an errno value, with 0 meaning success. strcmp gives 0 for equal names, so
  // "user.origin" is answered with EOPNOTSUPP and other attributes go through.
  platform::setKeptAttributeHook([](const char* Name) { return std::strcmp(Name, "user.origin") ? 0 : EOPNOTSUPP; });
  // The hook is global and a failed ASSERT leaves the test early. The guard removes it on every
  // way out, so that later tests do not inherit the simulated failure.
  const auto unhook = qScopeGuard([] { platform::setKeptAttributeHook({}); });
  const struct {
    QAction* export_;
    const char* name;
  } cases[] = {{form->StoredTag->actExportD32Tag, "earlier.TG2"}, {form->StoredTag->actExportD31Tag, "earlier.TG1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString stored = kept.filePath(c.name);
    writeFile(stored, "earlier");
    // The mode is set before the ACL is added. On a file that already has an ACL, changing the
    // group bits changes the ACL's mask and with it what the named user may do.
    ASSERT_TRUE(QFile::setPermissions(stored, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(setfacl(stored, "u:daemon:r"));
    ASSERT_TRUE(setfattr(stored, "user.origin", "made by hand"));
    ASSERT_TRUE(setfattr(stored, "user.rating", "5"));
    const QString acl = getfacl(stored);
    dialogs.saveNames = {stored};
    dialogs.shown.clear();
    c.export_->trigger();
    // The old content must be gone, otherwise the unchanged ACL would merely show that nothing had
    // been written.
    EXPECT_NE(readFileBytes(stored), "earlier");
    EXPECT_EQ(getfacl(stored), acl);
    const QString attributes = getfattr(stored);
    EXPECT_TRUE(attributes.contains("user.rating") && !attributes.contains("user.origin")) << attributes.toStdString();
    ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join(" | ").toStdString();
    // The opening bracket is part of the match: a reason has to follow the name of the attribute.
    // The kept attribute must not be mentioned.
    EXPECT_TRUE(dialogs.shown[0].contains(stored) && dialogs.shown[0].contains("user.origin (") &&
                !dialogs.shown[0].contains("user.rating"))
        << dialogs.shown[0].toStdString();
  }
}

TEST_F(AdvancedTagEditor, OptionActionsKeepTheirSettingsAndApplyThemToTheFields) {
  open(files);
  const struct Option {
    const char* action;
    bool (TRegVantor::*setting)();
  } options[] = {
      {"actSaveID32", &TRegVantor::GetAdvancedTaggerSaveID32},
      {"actSaveID31", &TRegVantor::GetAdvancedTaggerSaveID31},
      {"actGetOriginalFilename", &TRegVantor::GetAdvancedTaggerGetOriginalFilename},
      {"actGetEncodingTime", &TRegVantor::GetAdvancedTaggerGetEncodingTime},
      {"actUseRemixAsComment", &TRegVantor::GetAdvancedTaggerUseRemixAsComment},
      {"actAutoPlay", &TRegVantor::GetAdvancedTaggerAutoPlay},
      {"actAutoID31ToID32", &TRegVantor::GetAdvancedTaggerAutoID31ToID32},
      {"actAutoID32ToID31", &TRegVantor::GetAdvancedTaggerAutoID32ToID31},
      {"actAutoIncTrackNumber", &TRegVantor::GetAdvancedTaggerAutoIncTrackNumber},
      {"actUseCapitalizer", &TRegVantor::GetAdvancedTaggerUseCapitalizer},
      {"actUseWordReplacer", &TRegVantor::GetAdvancedTaggerUseWordReplacer},
  };
  for (const Option& o : options) {
    QAction* action = find<QAction>(o.action);
    const bool before = action->isChecked();
    action->trigger();
    // A fresh settings object is asked, not the window, so the value must really have been stored.
    // Comparing with the opposite of the earlier state makes the check independent of each
    // option's default.
    EXPECT_EQ((TRegVantor().*o.setting)(), !before) << o.action;
  }
  // Saving neither tag: no field is open for edits; the ID3v2 lists neither.
  EXPECT_FALSE(find<QAction>("actSaveID32")->isChecked());
  // The loop has turned both save options off by now. Turning the ID3v2 one back on below must
  // open that tag's fields alone, as the ID3v1 option is still off.
  EXPECT_FALSE(combo("fldTitle")->cEnabled());
  EXPECT_FALSE(form->Lists->USLT->isEnabled());
  EXPECT_FALSE(combo("fldID31Title")->cEnabled());
  find<QAction>("actSaveID32")->trigger();
  EXPECT_TRUE(combo("fldTitle")->cEnabled());
  EXPECT_TRUE(form->Lists->USLT->isEnabled());
  EXPECT_FALSE(combo("fldID31Title")->cEnabled());
  // Turned on, these fill their fields from the file at once.
  EXPECT_EQ(find<TKZRSpeedButtonEdit>("fldOriginalFilename")->EditText(), "song1.mp3");
  // Nothing has been saved in this test, so the modification date of the file is still the one the
  // window read.
  EXPECT_EQ(find<TKZRSpeedButtonDateEdit>("fldEncodedDate")->EditText(), QFileInfo(files[0]).lastModified().date());
  EXPECT_TRUE(find<TKZRSpeedButtonDateEdit>("fldEncodedDate")->SaveField());
}

TEST_F(AdvancedTagEditor, ClearingAPageLeavesLockedFieldsAndOtherPagesAlone) {
  open(files);
  type("fldTitle", "Keep Me");
  combo("fldTitle")->SetLocked(true);
  type("fldComposer", "Goes");
  // The action clears the page that is in front, so the Song page is brought there first.
  find<QTabWidget>("PageControl")->setCurrentWidget(find<QWidget>("tsSong"));
  form->actDeleteCurrent->trigger();
  EXPECT_EQ(combo("fldTitle")->EditText(), "Keep Me");
  EXPECT_EQ(combo("fldComposer")->EditText(), "");
  EXPECT_FALSE(combo("fldComposer")->State()) << "a cleared field counts as unchanged";
  EXPECT_EQ(combo("fldLeadArtist")->EditText(), "Artist 1") << "another page was cleared";
  form->actDeleteAll->trigger();
  EXPECT_EQ(combo("fldLeadArtist")->EditText(), "");
  EXPECT_EQ(combo("fldTitle")->EditText(), "Keep Me");
  // Clearing cannot leave a spin box blank. It goes back to 2002, and the flag checked next is
  // what keeps that year out of the tag.
  EXPECT_EQ(find<TKZRSpeedButtonSpin>("fldID31Year")->Value(), 2002);
  EXPECT_FALSE(find<TKZRSpeedButtonSpin>("fldID31Year")->SaveField());
  EXPECT_FALSE(find<TKZRTrack>("fldTrack")->SaveField());
}

TEST_F(AdvancedTagEditor, TheCapitalizerConvertsAFieldItLeavesOnlyWhileItIsOn) {
  TCapitalizerObject capitalizer;
  capitalizer.LoadSettings({}, {}, TCapitalizerSettings{});
  // The window is put together by hand because Initialize has to be given a capitalizer. The cache
  // factory is set before a file is added and before Initialize runs.
  form = TToolBaseForm::CreateTool<TAdvancedTagEditorForm>(nullptr, nullptr, nullptr);
  form->MakeCacheHandler = [] { return std::make_unique<TCacheHandler>(2048, false, true, [] {}); };
  ASSERT_TRUE(form->AddFile(files[0], -1));
  form->Initialize(&capitalizer);
  for (const bool on : {false, true}) {
    // Triggering toggles the action, so it is done just when the state is not the wanted one. The
    // stored default then does not matter.
    if (find<QAction>("actUseCapitalizer")->isChecked() != on) find<QAction>("actUseCapitalizer")->trigger();
    for (const char* name : {"fldTitle", "fldID31Artist", "fldEncodedBy"}) {
      type(name, "the long way home");
      // The conversion is called directly, since setting a text by code moves no focus and so does
      // not count as leaving the field.
      form->TextConvert(combo(name));
      EXPECT_EQ(combo(name)->EditText(), on ? "The Long Way Home" : "the long way home") << name << " " << on;
    }
    find<TKZREdit>("fldFileOwner")->SetEditText("owner name");
    form->TextConvert(find<TKZREdit>("fldFileOwner"));
    EXPECT_EQ(find<TKZREdit>("fldFileOwner")->EditText(), on ? "Owner Name" : "owner name");
  }
}

// The capitalizer on, fields clicked into and left with Tab, nothing typed: no field
// changes, Exit asks nothing and the file stays byte for byte.
TEST_F(AdvancedTagEditor, AFieldOnlyVisitedWithTheCapitalizerOnIsNoChange) {
  // Puts lower-case text into the fields visited below. v1=2 makes mutagen create an ID3v1 tag as
  // well, so the ID3v1 fields have text that could be changed too.
  ASSERT_TRUE(peer::runMutagen(R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB
t = ID3(sys.argv[1])
t.add(TIT2(encoding=0, text=["non, je ne regrette rien"]))
t.add(TPE1(encoding=0, text=["edith piaf"]))
t.add(TALB(encoding=0, text=["chansons"]))
t.save(sys.argv[1], v1=2, v2_version=4)
print("{}")
)", {files[0]}));
  const QByteArray before = readFileBytes(files[0]);
  TCapitalizerObject capitalizer;
  capitalizer.LoadSettings({}, {}, TCapitalizerSettings{});
  // Makes sure the capitalizer would alter this very title. Without that, an unchanged field at
  // the end would prove nothing.
  ASSERT_NE(capitalizer.Capitalize("non, je ne regrette rien", true), "non, je ne regrette rien");
  form = TToolBaseForm::CreateTool<TAdvancedTagEditorForm>(nullptr, nullptr, nullptr);
  form->MainForm = &main;
  form->MakeCacheHandler = [this] { return std::make_unique<TCacheHandler>(2048, false, main.writeID3v24, [] {}); };
  ASSERT_TRUE(form->AddFile(files[0], -1));
  form->Initialize(&capitalizer);
  if (!find<QAction>("actUseCapitalizer")->isChecked()) find<QAction>("actUseCapitalizer")->trigger();
  form->show();
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), kEventCeilingMs));
  auto* pages = find<QTabWidget>("PageControl");
  // An ASSERT inside a lambda ends just the lambda, so each call is wrapped in
  // ASSERT_NO_FATAL_FAILURE to stop the test itself. The page that holds the field is brought to
  // the front first, because a control on a hidden page cannot take the focus.
  const auto visit = [&](const char* name) {
    TKZRCombo* field = combo(name);
    for (int i = 0; i < pages->count(); ++i)
      if (pages->widget(i)->isAncestorOf(field)) pages->setCurrentIndex(i);
    QCoreApplication::processEvents();
    QLineEdit* edit = field->Combo()->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(edit->hasFocus()) << name;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_FALSE(edit->hasFocus()) << name;
  };
  for (const char* name : {"fldTitle", "fldLeadArtist", "fldAlbumTitle", "fldTitleSortName", "fldID31Title", "fldID31Artist", "fldID31Album"})
    ASSERT_NO_FATAL_FAILURE(visit(name));
  EXPECT_EQ(combo("fldTitle")->EditText(), "non, je ne regrette rien");
  EXPECT_EQ(combo("fldID31Artist")->EditText(), "edith piaf");
  EXPECT_FALSE(form->AnyFieldChanged());
  // Exit asks for confirmation when there are edits to lose. An empty list of dialogs therefore
  // says that visiting the fields left no mark.
  form->reject();  // Exit
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
  EXPECT_TRUE(readFileBytes(files[0]) == before);
}

TEST_F(AdvancedTagEditor, AnID3v23SaveKeepsTheUnshownFramesToo) {
  main.writeID3v24 = false;
  open({files[0]});
  type("fldTitle", "Old Style");
  click("BackButton");  // Save
  ASSERT_EQ(form->result(), QDialog::Accepted);
  // The version comes from another script, as the one behind dump() does not report it.
  const auto doc = peer::runMutagen(peer::frameDumpScript, {files[0]});
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->object()["version"].toInt(), 3);
  const QJsonObject frames = dump(files[0]);
  EXPECT_EQ(frameText(frames, "TIT2"), "Old Style");
  // RVA2 is in the ID3v2.4 test's list and not in this one, because ID3v2.3 does not define that
  // frame.
  for (const char* key : {"POPM:a@b.example", "PCNT", "UFID:http://ids.example", "SYLT:sync:eng", "GEOB:blob"})
    EXPECT_TRUE(frames.contains(key)) << key << " was lost";
  EXPECT_EQ(frames.value("(own privs)").toArray(), QJsonArray{"Vantor12ID"});
}

TEST_F(AdvancedTagEditor, FieldButtonsOpenTheirDialogsWithTheFieldAndTakeWhatTheyGiveBack) {
  open(files);
  QStringList seen;
  // Stands in for running the dialogs: it recognises each by its class, notes what the window
  // filled in, changes something and returns the result code. A dialog of any other class is
  // rejected, which leaves its field alone.
  form->RunFieldDialog = [&](QDialog& dialog) {
    if (auto* grid = dynamic_cast<TIPLMCLToolBaseForm*>(&dialog)) {
      for (int row = 0; row < grid->StringGrid->rowCount(); ++row) seen << grid->StringGrid->item(row, 1)->text();
      // The credits are laid out one per row with the text in column 1, so "producer; Pat" fills
      // row 0 with the role and row 1 with the name. Changing row 1 must give "producer; Pat
      // Smith".
      grid->StringGrid->item(1, 1)->setText("Pat Smith");
      return int(QDialog::Accepted);
    }
    if (auto* date = dynamic_cast<TSelectDateToolBaseForm*>(&dialog)) {
      seen << date->Calendar->selectedDate().toString(Qt::ISODate);
      date->Calendar->setSelectedDate(QDate(1977, 8, 16));
      return int(QDialog::Accepted);
    }
    if (dynamic_cast<TBPMCounterToolBaseForm*>(&dialog)) return int(QDialog::Accepted);  // nothing tapped
    return int(QDialog::Rejected);
  };
  auto* credits = find<TKZRSpeedButtonEdit>("fldProductionCreditsList");
  credits->SetEditText("producer; Pat");
  form->fldProductionCreditsListButtonClick();
  EXPECT_EQ(seen, (QStringList{"producer", "Pat"}));
  EXPECT_EQ(credits->EditText(), "producer; Pat Smith");

  seen.clear();
  // Only the year is set, so the calendar is expected to open on 1 January of it. The chosen
  // 1977-08-16 is then split again: the year into this field, month 8 and day 16 into the date
  // field.
  find<TKZRSpeedButtonSpin>("fldRecordingYear")->SetValue(1999);
  form->fldRecordingDateEditButtonClick();
  EXPECT_EQ(seen, QStringList{"1999-01-01"});
  EXPECT_EQ(find<TKZRSpeedButtonSpin>("fldRecordingYear")->Value(), 1977);
  EXPECT_EQ(find<TKZRSpeedButtonMonthEdit>("fldRecordingDate")->Month(), 8);
  EXPECT_EQ(find<TKZRSpeedButtonMonthEdit>("fldRecordingDate")->Day(), 16);

  auto* bpm = find<TKZRSpeedButtonMaskEdit>("fldBPM");
  bpm->SetEditMaskText("90");
  // The text is taken from the field and not assumed to be "90", as the mask may show it in
  // another form.
  const QString before = bpm->EditFullText();
  form->fldBPMButtonClick();
  EXPECT_EQ(bpm->EditFullText(), before) << "an empty count leaves the tempo alone";
}

}  // namespace

namespace {

// Every page in its designed order, laid out with a file loaded; the pictures are saved for
// a look.
TEST_F(AdvancedTagEditor, EveryPageIsLaidOutInItsOrder) {
  open(files);
  form->show();
  QTabWidget* pages = find<QTabWidget>("PageControl");
  const QStringList names = {"tsID31",  "tsArtist",   "tsAlbum", "tsSong", "tsRecording",
                             "tsOriginal", "tsPictures", "tsUser",  "tsFile"};
  // An ASSERT, because the loop below uses the page index to look into the list of names and must
  // not run past its end.
  ASSERT_EQ(pages->count(), names.size());
  for (int i = 0; i < pages->count(); ++i) {
    EXPECT_EQ(pages->widget(i)->objectName(), names[i]);
    pages->setCurrentIndex(i);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pages->widget(i)->findChildren<QWidget*>().isEmpty()) << names[i].toStdString();
    // The check is that the picture could be saved; its content is not compared with anything.
    EXPECT_TRUE(SaveScreenshot(form.get(), "advanced_tag_editor_" + names[i])) << names[i].toStdString();
  }
}

}  // namespace

TEST_F(AdvancedTagEditor, ACDDBLookUpFillsTheFieldsFromTheFilesOwnDisc) {
  CddbServer server;
  server.Query = "200 rock 05014302 Band / Album\r\n";
  // The key repeats the category and disc id from the query answer, so the read that follows the
  // query finds this entry.
  server.Entries[QStringLiteral("rock 05014302")] = Xmcd("Band / Album", {"First", "Second (Club Mix)"}, "EXTD=Liner\n");
  TRegVantor().SetCDDBServer(server.Url());
  WriteDiscTable(files[0], 2);
  open({files[0]});
  QAction* lookup = form->findChild<QAction*>(QStringLiteral("actCDDBLookup"));
  ASSERT_NE(lookup, nullptr);
  EXPECT_TRUE(lookup->isEnabled());
  lookup->trigger();
  // The id follows from the disc. The tracks start at 150 and 15075 frames, 75 to the second, so
  // at 2 and 201 seconds, with the digit sums 2 and 3, together 05. The length is 325 - 2 = 323
  // seconds, hexadecimal 0143, and the track count is 02.
  EXPECT_EQ(server.Commands.value(0), QStringLiteral("cddb query 05014302 2 150 15075 325"));
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
  EXPECT_EQ(combo("fldTitle")->EditText(), QStringLiteral("Second"));
  // The title on the server is "Second (Club Mix)". The part in brackets must end up here and be
  // gone from the title, in both tags.
  EXPECT_EQ(combo("fldRemixedBy")->EditText(), QStringLiteral("Club Mix"));
  EXPECT_EQ(combo("fldAlbumTitle")->EditText(), QStringLiteral("Album"));
  EXPECT_EQ(combo("fldLeadArtist")->EditText(), QStringLiteral("Band"));
  EXPECT_EQ(combo("fldID31Title")->EditText(), QStringLiteral("Second"));
  EXPECT_EQ(find<TKZRTrack>("fldTrack")->CurrentTrack(), 2);
  EXPECT_EQ(find<TKZRTrack>("fldTrack")->TotalTrack(), 2);
  EXPECT_EQ(find<TKZRSpeedButtonSpin>("fldReleaseYear")->Value(), 1999);
  EXPECT_EQ(form->Lists->FirstCommentText(), QStringLiteral("Liner"));

  // A file without a table of contents fills nothing and says so.
  open({files[1]});
  const QString title = combo("fldTitle")->EditText();
  form->findChild<QAction*>(QStringLiteral("actCDDBLookup"))->trigger();
  EXPECT_EQ(combo("fldTitle")->EditText(), title);
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].startsWith(QStringLiteral("CDDB could not found any match"))) << dialogs.shown[0].toStdString();
}

TEST_F(AdvancedTagEditor, WhileTheCDDBServerIsAskedClosingIsIgnoredAndCancelEndsTheLookUp) {
  CddbServer server;
  TRegVantor().SetCDDBServer(server.Url());
  WriteDiscTable(files[0], 0);
  open({files[0]});
  form->show();
  const QString title = combo("fldTitle")->EditText();
  bool visibleAfterClose = false;
  // Runs once the request has reached the server, which is the moment the window is waiting. The
  // stalled answer keeps it waiting, so the look-up can end just through Cancel.
  server.Http.handler = [&](const StubHttpServer::Request&) {
    // The request has arrived: the window waits for the answer now.
    QTimer::singleShot(0, form.get(), [&] {
      form->close();
      // The visibility is noted right after close(), before Cancel is clicked, to show that the
      // close request itself was ignored.
      visibleAfterClose = form->isVisible();
      click("CancelButton");
    });
    StubHttpServer::Response r;
    r.stall = true;
    return r;
  };
  // trigger() returns after the look-up has ended. The timer above has fired by then, so the
  // checks below see its results.
  form->findChild<QAction*>(QStringLiteral("actCDDBLookup"))->trigger();
  EXPECT_TRUE(visibleAfterClose);
  EXPECT_TRUE(form->isVisible()) << "Cancel ends the look-up, not the window";
  EXPECT_EQ(form->CDDBLookup, nullptr);
  EXPECT_EQ(combo("fldTitle")->EditText(), title);
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
}
