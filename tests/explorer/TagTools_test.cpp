// The remove-tags tool and the tag synchroniser, run headless by their controls' names on
// tagged copies of a real stream; python3-mutagen reads back what they wrote.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "explorer/SwitchTagsToolBaseFormUnit.h"
#include "explorer/TagSyncToolBaseFormUnit.h"
#include "explorer/WipeTagFieldFrames.h"
#include "explorer/WipeTagsToolbaseFormUnit.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/qstring_print.h"
#include "support/scripted_dialogs.h"
#include "support/xdg_sandbox.h"
#include "sample_files.h"

namespace {

// Tags a copy of the stream. argv[2] is a JSON object: "v2" (frame id -> text, written as
// ID3v2.3 when present), "v1" (title, artist, album, year, comment, track, genre; an
// ID3v1.1 tag when present) and "lyrics3" (true: a Lyrics3 v2.00 tag before the ID3v1 tag).
const char* kJsonTagScript = R"(
import sys, json
from mutagen.id3 import ID3, Frames
path, wanted = sys.argv[1], json.loads(sys.argv[2])
data = open(path, "rb").read()
if "v2" in wanted:
    t = ID3()
    for fid, text in wanted["v2"].items():
        t.add(Frames[fid](encoding=0, text=text))
    t.save(path, v1=0, v2_version=3)
    data = open(path, "rb").read()
tail = b""
if wanted.get("lyrics3"):
    block = b"LYRICSBEGIN" + b"IND0000210" + b"LYR00005hello" + b"EAR00006Singer"
    tail += block + b"%06d" % len(block) + b"LYRICS200"
if "v1" in wanted:
    v = wanted["v1"]
    def f(s, n): return s.encode("latin-1")[:n].ljust(n, b"\0")
    tail += (b"TAG" + f(v.get("title", ""), 30) + f(v.get("artist", ""), 30) + f(v.get("album", ""), 30)
             + f(v.get("year", ""), 4) + f(v.get("comment", ""), 28) + b"\0" + bytes([v.get("track", 0)])
             + bytes([v.get("genre", 255)]))
open(path, "wb").write(data + tail)
print("{}")
)";

// Maps frame ids to objects. A failed run gives an empty map, in which no frame is found, so a
// test that expects a frame to be gone also checks one that must still be there.
QJsonObject v2Frames(const QString& file) {
  const auto doc = peer::runMutagen(peer::frameDumpScript, {file});
  return doc ? doc->object().value("frames").toObject() : QJsonObject();
}

// Each step turns a missing value into an empty one: no such id gives an empty object, then an
// empty array, whose first() is undefined and reads as "". Callers can therefore ask for a frame
// that may not exist.
QString firstFrameText(const QJsonObject& frames, const QString& id) {
  return frames.value(id).toObject().value("text").toArray().first().toString();
}

// The ID3v1 fields come back under ID3v2 frame ids, with the text directly as the value: the title
// is TIT2, the year TDRC, and the genre TCON holds a number such as "8".
QJsonObject v1Fields(const QString& file) {
  const auto doc = peer::runMutagen(peer::id3v1DumpScript, {file});
  return doc ? doc->object() : QJsonObject();
}

// Matches by the text shown in the list and leaves other items as they are. A name that is not in
// the list is skipped without a word, so a renamed item shows up only in the later checks of the
// file.
void check(QListWidget* list, const QStringList& names) {
  for (int i = 0; i < list->count(); ++i)
    if (names.contains(list->item(i)->text())) list->item(i)->setCheckState(Qt::Checked);
}

// Each test makes tagged copies in its own folder, sets up a dialog by clicking its controls,
// presses OK and then compares raw bytes or what mutagen reads. The XDG sandbox gives each test
// its own folders, which the last test searches for left-over cache files.
class TagTools : public ::testing::Test {
 protected:
  XdgSandbox xdg;
  QTemporaryDir dir;
  ScriptedDialogs dialogs;

  void SetUp() override { ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)"; }

  // The name may contain a folder, as in "keep/song.mp3". QFile::copy does not overwrite, so a
  // test needs a different path for each file. The spec travels to the script as a single JSON
  // argument.
  QString fixture(const QString& name, const QJsonObject& wanted) {
    const QString target = dir.path() + "/" + name;
    QDir().mkpath(QFileInfo(target).path());
    EXPECT_TRUE(QFile::copy(kStream, target));
    // The copy takes over the permissions of the source, which may be read-only in a checkout;
    // both the script and the tools have to write to it.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_TRUE(peer::runMutagen(kJsonTagScript, {target, QString::fromUtf8(QJsonDocument(wanted).toJson())}));
    return target;
  }

  // One tag of each kind, with texts that differ between them, so a value read back shows which
  // tag it came from. The composer exists only in the ID3v2 tag; year, track and genre only in the
  // ID3v1 tag.
  static QJsonObject fullSpec() {
    return QJsonObject{
        {"v2", QJsonObject{{"TIT2", "V2 Title"}, {"TPE1", "V2 Artist"}, {"TALB", "V2 Album"}, {"TCOM", "Composer"}}},
        {"v1", QJsonObject{{"title", "V1 Title"}, {"artist", "V1 Artist"}, {"album", "V1 Album"}, {"year", "1999"},
                           {"track", 7}, {"genre", 17}}},
        {"lyrics3", true}};
  }
};

// ---- Remove tags

TEST_F(TagTools, AllTagsLeavesExactlyTheAudioBytesWhateverTheCheckBoxesShow) {
  const QString a = fixture("a.mp3", fullSpec());
  const QString b = fixture("b.mp3", fullSpec());
  TWipeTagsToolbaseForm tool;
  tool.AddFile(a);
  tool.AddFile(b);
  // Boxes ticked under "&Customize" and then "&All Tags" chosen again: everything goes.
  tool.DeleteCustomRadioButton->click();
  tool.ID32CheckBox->click();
  tool.DeleteAllRadioButton->click();
  for (QWidget* w : std::initializer_list<QWidget*>{tool.ID31CheckBox, tool.ID32CheckBox, tool.L32CheckBox,
                                                    tool.CustID31Button, tool.CustID32Button, tool.CustL32Button})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  tool.OKButton->click();
  EXPECT_EQ(tool.result(), QDialog::Accepted);
  // The source stream carries no tag of its own, so a copy with its tags removed must equal it
  // byte for byte.
  const QByteArray audio = readFileBytes(kStream);
  EXPECT_EQ(readFileBytes(a), audio);
  EXPECT_EQ(readFileBytes(b), audio);
}

TEST_F(TagTools, ChosenFieldsGoAndTheOthersSurvive) {
  const QString file = fixture("c.mp3", fullSpec());
  TWipeTagsToolbaseForm tool;
  tool.AddFile(file);
  tool.DeleteCustomRadioButton->click();
  tool.ID31CheckBox->click();
  tool.ID32CheckBox->click();
  ASSERT_TRUE(tool.CustID31Button->isEnabled());
  // A customize button follows its own check box, and the Lyrics3 box was not clicked.
  EXPECT_FALSE(tool.CustL32Button->isEnabled());

  // While a field frame is shown OK is off; "<< Back" turns it on again.
  tool.CustID31Button->click();
  EXPECT_FALSE(tool.WipeTagID31Frame1->isHidden());
  EXPECT_FALSE(tool.OKButton->isEnabled());
  // Going back only hides the frame; the choices made in it have to last until OK reads them.
  check(tool.WipeTagID31Frame1->CheckListBox, {"Title", "Year"});
  tool.WipeTagID31Frame1->BackButton->click();
  EXPECT_TRUE(tool.WipeTagID31Frame1->isHidden());
  EXPECT_TRUE(tool.OKButton->isEnabled());
  tool.CustID32Button->click();
  check(tool.WipeTagID32Frame1->CheckListBox, {"Title", "Composer"});
  tool.WipeTagID32Frame1->BackButton->click();
  tool.OKButton->click();

  const QJsonObject v2 = v2Frames(file);
  EXPECT_FALSE(v2.contains("TIT2"));
  EXPECT_FALSE(v2.contains("TCOM"));
  // Besides showing that the other fields were kept, these checks prove that the file could be
  // read at all, which the absence checks above cannot.
  EXPECT_EQ(firstFrameText(v2, "TPE1"), "V2 Artist");
  EXPECT_EQ(firstFrameText(v2, "TALB"), "V2 Album");
  const QJsonObject v1 = v1Fields(file);
  EXPECT_FALSE(v1.contains("TIT2")) << v1.value("TIT2").toString().toStdString();
  EXPECT_FALSE(v1.contains("TDRC")) << v1.value("TDRC").toString().toStdString();
  EXPECT_EQ(v1.value("TPE1").toString(), "V1 Artist");
  EXPECT_EQ(v1.value("TALB").toString(), "V1 Album");
  // The track number shares the comment area of an ID3v1.1 tag, next to the fields being cleared,
  // and must come through the rewrite.
  EXPECT_EQ(v1.value("TRCK").toString(), "7");
  // The Lyrics3 tag was not chosen and stays.
  EXPECT_TRUE(readFileBytes(file).contains("LYRICS200"));
}

TEST_F(TagTools, ChosenLyrics3FieldsGoAndTheTagStays) {
  const QString file = fixture("l3.mp3", fullSpec());
  const QByteArray before = readFileBytes(file);
  TWipeTagsToolbaseForm tool;
  tool.AddFile(file);
  tool.DeleteCustomRadioButton->click();
  tool.L32CheckBox->click();
  tool.CustL32Button->click();
  check(tool.WipeTagL32Frame1->CheckListBox, {"Lyrics/Text"});
  tool.WipeTagL32Frame1->BackButton->click();
  tool.OKButton->click();
  const QByteArray after = readFileBytes(file);
  EXPECT_TRUE(after.contains("LYRICS200"));
  // A Lyrics3 field is an id, a five-digit length and the text: "EAR", 00006, "Singer". Dropping
  // the lyrics field makes the block shorter but must leave this one whole.
  EXPECT_TRUE(after.contains("EAR00006Singer"));
  EXPECT_FALSE(after.contains("hello"));
  // The ID3v1 tag lies behind the Lyrics3 block, so it moves forward in the file while its 128
  // bytes stay the same.
  EXPECT_EQ(after.right(128), before.right(128));
  EXPECT_EQ(firstFrameText(v2Frames(file), "TCOM"), "Composer");
}

TEST_F(TagTools, CustomizeChoicesOfWholeTagsAndOfNothing) {
  // The first two flags choose the clicks. checkNone clicks nothing and only sets the expected
  // dialog result, so it has to go with checkID32 = false. touched = false asks for an identical
  // file; a tag that is written back may differ in its bytes, so there only the title is compared.
  struct Case {
    const char* name;
    bool checkID32, allItems, checkNone;
    bool v2After;
    bool touched;
  };
  const Case cases[] = {
      // ID3v2 checked, no field chosen: the tag is written back as it was.
      {"nofield", true, false, false, true, true},
      // Every item of the ID3v2 list: the whole tag goes.
      {"allfields", true, true, false, false, true},
      // No tag kind checked: the dialog closes as Cancel and touches nothing.
      {"nokind", false, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = fixture(QString("%1.mp3").arg(c.name), fullSpec());
    const QByteArray before = readFileBytes(file);
    TWipeTagsToolbaseForm tool;
    tool.AddFile(file);
    tool.DeleteCustomRadioButton->click();
    if (c.checkID32) tool.ID32CheckBox->click();
    if (c.allItems) {
      // This button works only with the ID3v2 box ticked, so allItems needs checkID32 as well.
      tool.CustID32Button->click();
      tool.WipeTagID32Frame1->AllButton->click();
      tool.WipeTagID32Frame1->BackButton->click();
    }
    tool.OKButton->click();
    EXPECT_EQ(tool.result(), c.checkNone ? QDialog::Rejected : QDialog::Accepted);
    const QByteArray after = readFileBytes(file);
    // An ID3v2 tag stands at the start of the file and begins with "ID3"; once it is gone the file
    // begins with audio.
    EXPECT_EQ(after.startsWith("ID3"), c.v2After);
    if (!c.touched) {
      EXPECT_EQ(after, before);
    }
    if (c.v2After) {
      EXPECT_EQ(firstFrameText(v2Frames(file), "TIT2"), "V2 Title");
    }
    // Holds in all three cases, as none of them picks the ID3v1 or the Lyrics3 tag.
    EXPECT_EQ(v1Fields(file).value("TIT2").toString(), "V1 Title");
    EXPECT_TRUE(after.contains("LYRICS200"));
  }
}

// ---- Switch dialog

TEST_F(TagTools, SwitchDialogOffersOKOnlyForTwoDifferentFields) {
  // OK must be worked out again when either box changes: Artist with Remix turns it on, and
  // setting the first box to Remix as well turns it off again.
  TSwitchTagsToolBaseForm tool;
  EXPECT_EQ(tool.Field1ComboBox->currentText(), "Artist");
  EXPECT_FALSE(tool.btnOK->isEnabled());
  tool.Field2ComboBox->setCurrentText("Remix");
  EXPECT_TRUE(tool.btnOK->isEnabled());
  tool.Field1ComboBox->setCurrentText("Remix");
  EXPECT_FALSE(tool.btnOK->isEnabled());
}

// ---- Synchroniser

struct SyncRun {
  // The index in the mode box: 0 copies from ID3v1 to ID3v2, 1 the other way round.
  int mode = 0;
  // Picks entry 1 of the box for existing tags, which replaces filled fields; entry 0 leaves them
  // unchanged.
  bool overwrite = false;
  QStringList fields;  // empty: "Copy &all contents from the tag"
};

// Makes a new dialog for each run, so no choice carries over from one run to the next. A failed
// ASSERT leaves only this function; the calling test goes on to its own checks.
void runSync(const QStringList& files, const SyncRun& run) {
  TTagSyncToolBaseForm tool;
  for (const QString& f : files) tool.AddFile(f);
  tool.cmbSyncMode->setCurrentIndex(run.mode);
  tool.cmbExistingTags->setCurrentIndex(run.overwrite ? 1 : 0);
  if (!run.fields.isEmpty()) {
    tool.rbCustomTAG->click();
    // Switching to chosen fields starts with none ticked, and OK waits for the first tick.
    EXPECT_FALSE(tool.btnOK->isEnabled());
    check(tool.clbTAG, run.fields);
  }
  ASSERT_TRUE(tool.btnOK->isEnabled());
  tool.btnOK->click();
  EXPECT_EQ(tool.result(), QDialog::Accepted);
  EXPECT_TRUE(tool.FailedFiles().isEmpty()) << tool.FailedFiles().join(", ").toStdString();
}

TEST_F(TagTools, SyncV1ToV2FillsWhatIsMissingOrOverwrites) {
  // The empty album is there to show that an empty source field does not wipe a filled target.
  const QJsonObject v1{{"title", "V1 Title"}, {"artist", "V1 Artist"}, {"album", ""}, {"year", "1999"},
                       {"track", 7}, {"genre", 17}};
  const QString keep = fixture("keep/song.mp3", QJsonObject{{"v2", QJsonObject{{"TIT2", "V2 Title"}, {"TALB", "V2 Album"}}},
                                                          {"v1", v1}});
  // A file of the same name in another folder gets its own commit.
  const QString over = fixture("over/song.mp3", QJsonObject{{"v2", QJsonObject{{"TIT2", "V2 Title"}, {"TALB", "V2 Album"}}},
                                                          {"v1", v1}});
  // With no source tag there is nothing to copy, so this file has to keep its exact bytes and
  // still not count as failed.
  const QString nov1 = fixture("nov1.mp3", QJsonObject{{"v2", QJsonObject{{"TIT2", "Only V2"}}}});
  const QByteArray nov1Before = readFileBytes(nov1);

  runSync({keep, nov1}, SyncRun{0, false, {}});
  QJsonObject t = v2Frames(keep);
  EXPECT_EQ(firstFrameText(t, "TIT2"), "V2 Title");  // kept
  EXPECT_EQ(firstFrameText(t, "TPE1"), "V1 Artist");
  // Compared as a number, so that "7" and "07" both pass.
  EXPECT_EQ(firstFrameText(t, "TRCK").toInt(), 7);
  // The ID3v1 genre is the number 17; it has to arrive in the ID3v2 tag as its name.
  EXPECT_EQ(firstFrameText(t, "TCON"), "Rock");
  // The year can be reported under either frame id. An absent TYER reads as "", and then TDRC is
  // taken.
  EXPECT_EQ(firstFrameText(t, "TYER").isEmpty() ? firstFrameText(t, "TDRC") : firstFrameText(t, "TYER"), "1999");
  EXPECT_EQ(firstFrameText(t, "TALB"), "V2 Album");
  EXPECT_EQ(readFileBytes(nov1), nov1Before);  // no ID3v1 tag: not rewritten

  QJsonObject otherV1 = v1;
  otherV1["title"] = "Other Title";
  // Shares its file name with the one in "over" and runs in the same batch, but has a title of its
  // own: if the two were mixed up on the way, one of them would end with the other's title.
  const QString twin = fixture("twin/song.mp3", QJsonObject{{"v2", QJsonObject{{"TIT2", "V2 Title"}}}, {"v1", otherV1}});
  runSync({over, twin}, SyncRun{0, true, {}});
  EXPECT_EQ(firstFrameText(v2Frames(twin), "TIT2"), "Other Title");
  t = v2Frames(over);
  EXPECT_EQ(firstFrameText(t, "TIT2"), "V1 Title");
  // The ID3v1 album is empty: an empty source never erases the target.
  EXPECT_EQ(firstFrameText(t, "TALB"), "V2 Album");
  EXPECT_EQ(firstFrameText(t, "TPE1"), "V1 Artist");
}

TEST_F(TagTools, SyncV2ToV1CopiesChosenFieldsAndKeepsTheRest) {
  // The title is longer than the 30 bytes an ID3v1 title can hold, and the track has a total that
  // ID3v1 has no room for. They are expected back as "A Title Longer Than Thirty Cha", exactly 30
  // characters, and "5".
  const QJsonObject v2{{"TIT2", "A Title Longer Than Thirty Characters Here"}, {"TPE1", "V2 Artist"},
                       {"TCON", "Jazz"}, {"TRCK", "5/9"}, {"TYER", "2004"}};
  // In an ID3v1.1 tag a track byte of 0 means that there is no number, so this counts as a missing
  // field and not as track 0.
  const QString all = fixture("all.mp3", QJsonObject{{"v2", v2}, {"v1", QJsonObject{{"title", "Old"}, {"track", 0}}}});
  const QString track = fixture("track.mp3", QJsonObject{{"v2", v2}, {"v1", QJsonObject{{"title", "Old"}, {"track", 0}}}});
  const QString hasTrack = fixture("hastrack.mp3", QJsonObject{{"v2", v2}, {"v1", QJsonObject{{"track", 3}}}});
  const QString twoGenres =
      fixture("genres.mp3", QJsonObject{{"v2", QJsonObject{{"TIT2", ""}, {"TCON", "Jazz/Rock"}}},
                                        {"v1", QJsonObject{{"title", "Kept Title"}, {"genre", 17}}}});

  runSync({all}, SyncRun{1, true, {}});
  QJsonObject v1 = v1Fields(all);
  EXPECT_EQ(v1.value("TIT2").toString(), "A Title Longer Than Thirty Cha");
  EXPECT_EQ(v1.value("TPE1").toString(), "V2 Artist");
  EXPECT_EQ(v1.value("TCON").toString(), "8");  // Jazz, by its number
  EXPECT_EQ(v1.value("TRCK").toString(), "5");
  EXPECT_EQ(v1.value("TDRC").toString(), "2004");

  // "Leave unchanged" with only Track: fills a missing track number, keeps an existing one.
  runSync({track, hasTrack}, SyncRun{1, false, {"Track"}});
  v1 = v1Fields(track);
  EXPECT_EQ(v1.value("TRCK").toString(), "5");
  // The ID3v2 title was there to copy but was not ticked, so the old one stays.
  EXPECT_EQ(v1.value("TIT2").toString(), "Old");
  EXPECT_EQ(v1Fields(hasTrack).value("TRCK").toString(), "3");

  // Two genres name no single ID3v1 genre; the empty ID3v2 title does not erase the old one.
  runSync({twoGenres}, SyncRun{1, true, {}});
  v1 = v1Fields(twoGenres);
  // The old genre 17 is gone too: a genre that cannot be matched clears the field when
  // overwriting, unlike the empty title, which leaves its target alone.
  EXPECT_FALSE(v1.contains("TCON")) << v1.value("TCON").toString().toStdString();
  EXPECT_EQ(v1.value("TIT2").toString(), "Kept Title");
}

TEST_F(TagTools, SyncCancelOrClosingChangesNothingAndLeavesNoCacheFiles) {
  const QString file = fixture("x.mp3", fullSpec());
  const QByteArray before = readFileBytes(file);
  TTagSyncToolBaseForm tool;
  tool.AddFile(file);
  // Cancels before anything has been started, so the file must be untouched byte for byte.
  tool.Button1->click();
  EXPECT_EQ(tool.result(), QDialog::Rejected);
  EXPECT_EQ(readFileBytes(file), before);

  runSync({file}, SyncRun{0, true, {}});
  // Runs after a cancelled dialog and a finished one, and looks through the sandbox with all its
  // subfolders, so it covers the left-overs of both.
  QDirIterator it(xdg.path(), {"*.ID32", "*.ID31"}, QDir::Files, QDirIterator::Subdirectories);
  // The text after "<<" is evaluated only when the check fails, so next() is not called on an
  // iterator with nothing left.
  EXPECT_FALSE(it.hasNext()) << it.next().toStdString();
}

}  // namespace
