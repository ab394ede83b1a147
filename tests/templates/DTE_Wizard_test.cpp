// The dynamic tag editor wizard, headless by object names, on real files tagged by
// python3-mutagen: the steps from the welcome page through the field list to the file
// pages and the finish; values typed on the pages reach the files exactly (mutagen, the
// raw ID3v1 bytes, vorbiscomment), every frame the page does not own stays as it was; a
// cancelled run leaves every file and no file of its own behind; a cancelled finish writes
// only the files before the cancel and says which were not written.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/KZRCombo.h"
#include "controls/KZRDragTree.h"
#include "controls/KZRFlatSpinEdit.h"
#include "controls/KZRSpeedButton.h"
#include "controls/KZRSpeedButtonSpin.h"
#include "controls/KZRTrack.h"
#include "core/RegVantor.h"
#include "core/SettingsInstaller.h"
#include "support/fake_main_form.h"
#include "support/file_bytes.h"
#include "support/link_chains.h"
#include "support/mutagen_peer.h"
#include "support/peer_process.h"
#include "support/picture_bytes.h"
#include "support/qstring_print.h"
#include "support/screenshot.h"
#include "support/scripted_dialogs.h"
#include "support/xdg_sandbox.h"
#include "tags/CapitalizerUnit.h"
#include "tags/MP3Object.h"
#include "templates/DTE_AdjustTemplateFrame.h"
#include "templates/DTE_FieldListFrame.h"
#include "templates/DTE_TagFrameUnit.h"
#include "templates/DTE_WelcomeFrame.h"
#include "core/CacheHandler.h"
#include "templates/DTE_WizardApply.h"
#include "templates/DTE_WizardMainFormUnit.h"
#include "dte_page_fixture.h"
#include "support/event_wait.h"

namespace {

using dte::kStream;
const QString kOgg = QStringLiteral(VANTOR_TEST_DATA "/streams/vorbis_q0.ogg");

// The first file as another program tagged it: two front covers, a leaflet, the library's
// own comment, a German comment, a foreign private frame and a popularimeter.
const char* kForeignTagScript = R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, APIC, COMM, PRIV, POPM
t = ID3()
t.add(TIT2(encoding=0, text=["Old Title"]))
t.add(TPE1(encoding=0, text=["Artist"]))
t.add(TALB(encoding=0, text=["Old Album"]))
t.add(TRCK(encoding=0, text=["3/9"]))
t.add(APIC(encoding=0, mime="image/png", type=3, desc="front one", data=bytes.fromhex(sys.argv[2])))
t.add(APIC(encoding=0, mime="image/png", type=3, desc="front two", data=bytes.fromhex(sys.argv[3])))
t.add(APIC(encoding=0, mime="image/png", type=5, desc="leaflet", data=bytes.fromhex(sys.argv[3])))
t.add(COMM(encoding=0, lang="eng", desc="Comments", text=["old comment"]))
t.add(COMM(encoding=0, lang="eng", desc="DBEComment", text=["library note"]))
t.add(COMM(encoding=1, lang="deu", desc="Notiz", text=["Gr\u00fc\u00dfe"]))
t.add(PRIV(owner="Some Owner", data=b"\x01\x02\x03"))
t.add(POPM(email="a@b.example", rating=200, count=3))
t.save(sys.argv[1], v2_version=3)
print("{}")
)";

// Every frame as mutagen reads it: key -> repr, and the pictures as type/desc/sha1 in order.
const char* kFrameDumpScript = R"py(
import sys, json, hashlib
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
out = {k: repr(f) for k, f in t.items() if not k.startswith("APIC")}
out["(pictures)"] = ["%d|%s|%s" % (f.type, f.desc, hashlib.sha1(f.data).hexdigest()[:8]) for f in t.getall("APIC")]
out["(comments)"] = sorted("%s|%s|%s" % (f.lang, f.desc, "/".join(f.text)) for f in t.getall("COMM"))
out["(texts)"] = {k: "/".join(str(x) for x in f.text) for k, f in t.items() if k.startswith(("T", "TXXX"))}
print(json.dumps(out))
)py";

// The first eight hex digits of the SHA-1, the same cut as hexdigest()[:8] in kFrameDumpScript, so
// a picture's bytes in the test can be matched against a dumped "type|desc|sha1" line. Change both
// together.
QString sha8(const QByteArray& b) { return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex().left(8)); }

// The ID3v1 fields of the file's last 128 bytes.
struct ID3v1 {
  QString title, album;
  // Stays -1 when the file has no ID3v1 tag, and when the tag has no track number.
  int track = -1;
  QString year;
};
ID3v1 readID3v1(const QString& path) {
  // ID3v1 has a fixed size of 128 bytes at the very end of the file. Without the "TAG" mark at its
  // start the result is the default one: empty texts and track -1.
  const QByteArray tag = readFileBytes(path).right(128);
  if (!tag.startsWith("TAG")) return {};
  // A field may be padded with NUL bytes or with spaces, so the text is cut at the first NUL and
  // then trimmed.
  const auto field = [&](int at, int size) { return QString::fromLatin1(tag.mid(at, size)).section(QChar(0), 0, 0).trimmed(); };
  // The title sits at 3, the artist at 33, the album at 63, the year at 93 and the comment at 97.
  // A zero at byte 125 marks byte 126 as the track number; otherwise both bytes belong to the
  // comment. The cast to quint8 keeps numbers above 127 from turning negative.
  return {field(3, 30), field(63, 30), tag[125] == 0 ? quint8(tag[126]) : -1, field(93, 4)};
}

// The value of one frame as `id3v2 -l` (id3lib) lists it, e.g. "TYER (Year): 2005".
QString id3libFrame(const QString& path, const QString& id) {
  // A second reader besides mutagen is needed here: mutagen turns the ID3v2.3 year frame TYER into
  // TDRC while loading, so its dump cannot show which of the two is in the file.
  const PeerResult r = runProgram(QStringLiteral("/usr/bin/id3v2"), {QStringLiteral("-l"), path});
  EXPECT_TRUE(r.ran && r.exitCode == 0) << "id3v2 is needed (scripts/setup.sh): " << r.err.toStdString();
  // (id3lib sometimes leaves out the line break between two frames.)
  const QRegularExpression frame(id + QStringLiteral(R"( \([^)]*\): (.*?)(?=[A-Z][A-Z0-9]{3} \(|\n|$))"));
  // The value ends lazily at a line break, at the end of the text or where the next frame id with
  // its bracket begins: "TYER (Year): 2005TIT2 (" still gives "2005". Only the first frame with
  // this id is looked at, and a missing one gives an empty string.
  const QRegularExpressionMatch m = frame.match(r.out);
  return m.hasMatch() ? m.captured(1).trimmed() : QString();
}
// Builds a tag by hand, so that the file's ID3v1 bytes do not come from the code under test. The
// parts add up to the fixed size: 3 + 30 + 30 + 30 + 4 + 28 + 1 + 1 + 1 = 128.
QByteArray id3v1Tag(const char* title, const char* album, int track) {
  QByteArray t("TAG");
  // Pads with NUL and, because of the last argument, also cuts text that is too long. Each field
  // therefore keeps its width, and the ones after it keep their offsets.
  auto put = [&t](const char* s, int size) { t += QByteArray(s).leftJustified(size, '\0', true); };
  put(title, 30);
  put("V1 Artist", 30);
  put(album, 30);
  put("1999", 4);
  // The comment gets 28 bytes instead of 30. The two bytes saved hold the zero at offset 125 and
  // the track number at 126, which is where readID3v1 looks for them.
  put("", 28);
  t += char(0);
  t += char(track);
  t += char(12);
  return t;
}

// Field names in Vorbis comments ignore case, so the keys are put in upper case and callers look
// them up that way. Only the first '=' splits a line, so a value may contain more of them. When a
// name occurs twice, the last value wins.
QMap<QString, QString> vorbisComments(const QString& path) {
  QProcess p;
  p.start("vorbiscomment", {"-l", path});
  EXPECT_TRUE(p.waitForFinished(-1));
  EXPECT_EQ(p.exitCode(), 0) << "vorbiscomment is needed (scripts/setup.sh)";
  QMap<QString, QString> out;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
    out.insert(line.section('=', 0, 0).toUpper(), line.section('=', 1));
  return out;
}

// A main window whose capitalizer the wizard's "Use Capitalizer" reaches (none by default).
class WizardMainForm : public FakeMainForm {
 public:
  // Not owned: a test that sets this points it at a capitalizer of its own, and does so before
  // open().
  TCapitalizerObject* capitalizer = nullptr;
  TCapitalizerObject* GetCapitalizer() override { return capitalizer; }
};

// Gives each test three fresh files with different tags, a settings tree of its own and scripted
// dialog answers. A test adjusts the settings first, then calls open(), then drives the wizard
// through its buttons and fields, and at the end reads the files with other programs.
class DTEWizard : public ::testing::Test {
 protected:
  XdgSandbox sandbox;
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  WizardMainForm main;
  QString full, v1only, ogg, cover;
  QByteArray red, blue;
  // Declared last and so destroyed first: the wizard holds a pointer to main, and its files lie in
  // dir.
  std::unique_ptr<TDTE_WizardMainForm> wizard;

  void SetUp() override {
    ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
    QString error;
    // The default tree has to be in place before the TRegVantor calls below, which change single
    // values on top of it.
    ASSERT_TRUE(InstallSettingsTree(VANTOR_SOURCE_DIR "/share/vantor2-settings.reg", &error)) << error.toStdString();
    // The pictures differ only in colour, which is enough to give them different hashes. In the
    // script red becomes "front one", while blue becomes both "front two" and "leaflet".
    red = PictureBytes("PNG", QSize(8, 6), Qt::red);
    blue = PictureBytes("PNG", QSize(8, 6), Qt::blue);
    full = dir.filePath("full.mp3");
    writeFile(full, readFileBytes(kStream));
    ASSERT_TRUE(peer::runMutagen(kForeignTagScript,
                                 {full, QString::fromLatin1(red.toHex()), QString::fromLatin1(blue.toHex())}));
    v1only = dir.filePath("v1only.mp3");
    writeFile(v1only, readFileBytes(kStream) + id3v1Tag("V1 Title", "V1 Album", 4));
    ogg = dir.filePath("song.ogg");
    writeFile(ogg, readFileBytes(kOgg));
    cover = dir.filePath("new cover.png");
    writeFile(cover, PictureBytes("PNG", QSize(10, 10), Qt::green));

    TRegVantor settings;
    settings.SetDynamicWizardPic1Type(3);
    settings.SetDynamicWizardPic2Type(4);
    settings.SetDynamicWizardPic3Type(5);
    // Each next file gets the track number of the one before plus one: a 5 typed on the first page
    // gives 6 and 7 on the following ones.
    settings.SetDynamicWizardAutoIncTrack(true);
    settings.SetDynamicWizardSaveID31(true);
    // Off here so that typed values can be compared letter by letter. The tests about the
    // capitalizer switch it on again before they open the wizard.
    settings.SetDynamicWizardCapitalizer(false);
    settings.SetDynamicWizardAutoSetSortOrder(false);
    settings.SetDynamicWizardGetOrgFilename(false);
    settings.SetDynamicWizardGetEncodingDate(false);
    settings.SetDTEPath(dir.filePath("templates"));
    // The page's fields: these checked, every other one not.
    QStringList visible;
    // Entries have the form "Title=1" for a checked row and "Title=0" for an unchecked one. They
    // are stored under the key of the field list, so a test that skips that step still gets
    // exactly these fields on its page.
    for (const char* f : {"Title", "Album", "Track", "Comment", "Mood", "Rating", "Pictures"}) visible << QString::fromLatin1(f) + "=1";
    for (const char* f : {"Artist", "Year", "Genre"}) visible << QString::fromLatin1(f) + "=0";
    settings.SaveColumnVisibility(visible, TDTE_FieldListFrame::FieldListKey());
  }

  // The probe is static and outlives the wizard. Resetting it here also covers a test that an
  // ASSERT ended early, which would otherwise hand its faked free space to the tests after it.
  void TearDown() override { TMP3Object::SetFreeSpaceProbe(nullptr); }

  // The first flag skips the welcome page and the second the field list. With both on, the wizard
  // starts at Step 2, the first file page. Call it before open().
  void setSkips(bool first, bool second) {
    TRegVantor settings;
    settings.SetDynamicWizardSkipFirstStep(first);
    settings.SetDynamicWizardSkipSecondStep(second);
  }

  // The files have to be added before InitializeWizard(), which sets up the first step from them.
  // A loop that opens several wizards resets the old one first, because make_unique builds the new
  // one before the assignment destroys the old.
  void open(const QStringList& files, int viewKind = ViewKind::FolderExplorer) {
    wizard = std::make_unique<TDTE_WizardMainForm>(nullptr, viewKind, &main);
    // Answers true, meaning go on, so that no run is cancelled by accident. A test that wants to
    // watch or cancel replaces it after open().
    wizard->Progress = [](int, int, const QString&) { return true; };
    for (const QString& f : files) wizard->AddFile(f, -1);
    wizard->InitializeWizard();
    wizard->show();
    QCoreApplication::processEvents();
  }

  template <class T>
  T* find(const QString& name) {
    // A missing control is recorded as a failure but does not stop the test, and null is returned.
    // A caller that wants to go on after that must check the pointer.
    T* w = wizard->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  TKZRCombo* combo(const char* id) { return find<TKZRCombo>(QStringLiteral("ctrl_cmb_zz") + id); }
  TKZRTrack* track() { return find<TKZRTrack>(QStringLiteral("ctrl_track_zzTRCK")); }
  // A disabled button ignores click(), so a step that is not allowed shows up in the checks that
  // follow. On the last file's page this same button is Finish.
  void next() { wizard->NextButton->click(); }
  void back() { wizard->BackButton->click(); }

  // If the script fails the result is an empty object, so a value looked up in it reads as an
  // empty string.
  QJsonObject dump(const QString& path) {
    const auto doc = peer::runMutagen(kFrameDumpScript, {path});
    return doc ? doc->object() : QJsonObject();
  }

  // The files of this run left in the cache and temporary folders.
  QStringList runFiles() {
    // Matches by the start of the name, so files with whatever extension that belong to a file of
    // the list are found. It reads the wizard's list and folders, so the wizard object must still
    // exist, even if its window is closed.
    QStringList names;
    for (int i = 0; i < wizard->Files.GetCount(); ++i)
      for (const QString& folder : {wizard->CacheFolder, wizard->TempFolder}) {
        // QDir with an empty path means the working directory, whose files have nothing to do with
        // the run.
        if (folder.isEmpty()) continue;
        for (const QString& n : QDir(folder).entryList(QDir::Files | QDir::Hidden))
          if (n.startsWith(wizard->Files.GetCacheName(i))) names << n;
      }
    return names;
  }
};

// A value that is missing or is not an array gives an empty list, so the size checks of the
// callers fail instead of crashing.
QStringList texts(const QJsonValue& v) {
  QStringList out;
  for (const QJsonValue& x : v.toArray()) out << x.toString();
  return out;
}

}  // namespace

TEST_F(DTEWizard, StepsFromWelcomeThroughTheFieldListToTheFilePageWithScreenshots) {
  setSkips(false, false);
  open({full, v1only});
  EXPECT_EQ(wizard->Pages->currentWidget(), wizard->DTE_WelcomeFrame1);
  EXPECT_EQ(wizard->ToolNameLabel->text(), "Welcome to the Dynamic Tag Editor");
  EXPECT_FALSE(wizard->BackButton->isEnabled());
  EXPECT_FALSE(wizard->AllButton->isEnabled());
  EXPECT_TRUE(SaveScreenshot(wizard.get(), QStringLiteral("dte_wizard_welcome")));

  next();
  EXPECT_EQ(wizard->Pages->currentWidget(), wizard->DTE_AdjustTemplateFrame1);
  EXPECT_EQ(wizard->ToolNameLabel->text(), "Select which tag fields that you would like to use");
  EXPECT_TRUE(wizard->NextButton->isEnabled());
  auto* frame = wizard->DTE_AdjustTemplateFrame1;
  frame->NoneKZRSpeedButton->Click();
  EXPECT_FALSE(wizard->NextButton->isEnabled()) << "no row checked";
  // Checks the rows that SetUp left unchecked too, such as Year and Genre. The file page further
  // down can therefore be searched for every kind of control.
  frame->AllKZRSpeedButton->Click();
  EXPECT_TRUE(wizard->NextButton->isEnabled());
  EXPECT_TRUE(SaveScreenshot(wizard.get(), QStringLiteral("dte_wizard_field_list")));

  next();
  EXPECT_EQ(wizard->Pages->currentWidget(), wizard->TagPageHost);
  EXPECT_EQ(wizard->StepDescLabel->text(), "File 1 of 2");
  EXPECT_EQ(wizard->FilenameEdit->text(), full);
  EXPECT_TRUE(wizard->AllButton->isEnabled());
  EXPECT_EQ(wizard->NextButton->text(), "&Next >");
  // Every field kind of the table is on the page.
  for (const char* name : {"ctrl_cmb_zzTITL", "ctrl_track_zzTRCK", "ctrl_moedityear_zzTRECY", "ctrl_genedit_zzTGEN",
                           "ctrl_dedit_zzTENCD", "ctrl_bpm_zzTBPM", "ctrl_picblock_zzTPIC"})
    EXPECT_NE(wizard->findChild<QWidget*>(name), nullptr) << name;
  EXPECT_TRUE(SaveScreenshot(wizard.get(), QStringLiteral("dte_wizard_file_page")));
  if (auto* pictures = wizard->findChild<QWidget*>("ctrl_picblock_zzTPIC")) {
    // The picture block may lie outside the visible part of the page, so it is scrolled into view
    // before the screenshot.
    wizard->TagPage->ensureWidgetVisible(pictures);
    EXPECT_TRUE(SaveScreenshot(wizard.get(), QStringLiteral("dte_wizard_file_page_pictures")));
  }
  next();
  EXPECT_EQ(wizard->NextButton->text(), "&Finish");
  // The list as the user left it is the next run's start.
  dialogs.answers = {platform::MsgButton::Yes};
  // Cancel asks before it closes, and the scripted Yes answers it. The settings are read only
  // after the wizard object is gone, so that whatever it stores on its way out is included.
  wizard->CancelButton->click();
  wizard.reset();
  TRegVantor settings;
  // SetUp stored three fields as "=0". None may be left, because the All button checked every row,
  // and a cancelled run still remembers the list.
  EXPECT_EQ(settings.ReadColumnValues(TDTE_FieldListFrame::FieldListKey(), "Visible").filter("=0"), QStringList());
}

TEST_F(DTEWizard, EditedValuesReachTheFilesExactlyAndEveryOtherFrameStays) {
  ASSERT_TRUE(peer::haveMutagen());
  setSkips(true, true);
  // Taken before the wizard opens the files: these are the values that must still be there after
  // the finish.
  const QJsonObject before = dump(full);
  const QString oggComment = vorbisComments(ogg).value("COMMENT");
  open({full, v1only, ogg});
  ASSERT_EQ(wizard->Step, 2) << "both skips on: the first file page";
  ASSERT_NE(wizard->TagPage, nullptr);

  // First file.
  EXPECT_EQ(combo("TITL")->EditText(), "Old Title");
  EXPECT_EQ(combo("TCOMM")->EditText(), "old comment");
  combo("TITL")->SetEditText("New Title");
  // The album is locked and must carry over to the files that follow. Title and comment stay
  // unlocked, so the next pages show the values of their own files.
  combo("TALB")->SetEditText("Locked Album");
  combo("TALB")->SetLocked(true);
  track()->SetCurrentTrack(5);
  combo("TRAT")->SetItemIndex(4);
  combo("TCOMM")->SetEditText("Hello");
  combo("TMOO")->SetEditText("Calm");
  // The answer of the file dialog has to be queued before the action is triggered, because the
  // trigger is what opens the dialog.
  dialogs.openNames = {cover};
  if (auto* add = find<QAction>("actAddEditFront")) add->trigger();

  next();  // second file: the track counts on, the locked album carries over
  EXPECT_EQ(wizard->FilenameEdit->text(), v1only);
  EXPECT_EQ(track()->CurrentTrack(), 6);
  EXPECT_EQ(combo("TALB")->EditText(), "Locked Album");
  EXPECT_EQ(combo("TITL")->EditText(), "V1 Title") << "ID3v1 values show";
  back();
  EXPECT_EQ(track()->CurrentTrack(), 5);
  EXPECT_EQ(combo("TITL")->EditText(), "New Title") << "what was saved for the file";

  // Back to the field list and on: the page is rebuilt, the file shows what was saved.
  back();
  // The skip setting only affects the way in: Back from the first file page still reaches the
  // field list.
  EXPECT_EQ(wizard->Step, 1);
  next();
  EXPECT_EQ(combo("TITL")->EditText(), "New Title");
  EXPECT_EQ(combo("TCOMM")->EditText(), "Hello");
  EXPECT_FALSE(combo("TALB")->Locked()) << "locks are gone with the rebuilt page";
  // The third file has not been shown yet, so without the new lock it would keep its own album and
  // the check on ALBUM would fail.
  combo("TALB")->SetLocked(true);

  QStringList asked;
  // The index passed in counts from zero, hence i + 1. From here on the order of the calls is
  // recorded, first for the pages and then for the writing.
  wizard->Progress = [&](int i, int n, const QString& f) {
    asked << QStringLiteral("%1/%2 %3").arg(i + 1).arg(n).arg(QFileInfo(f).fileName());
    return true;
  };
  wizard->AllButton->click();
  EXPECT_TRUE(wizard->Finished);
  EXPECT_EQ(wizard->result(), QDialog::Accepted);
  // The first two calls belong to the pages after the current one, files 2 and 3, which are filled
  // and saved without being shown one by one. The last three are the finish, which writes all
  // files from the first on.
  EXPECT_EQ(asked, QStringList({"2/3 v1only.mp3", "3/3 song.ogg", "1/3 full.mp3", "2/3 v1only.mp3", "3/3 song.ogg"}));
  EXPECT_TRUE(wizard->LastReport.NotWritten.isEmpty()) << wizard->LastReport.Text().toStdString();
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();

  // mutagen: exactly the values set, and every frame the page does not own unchanged.
  const QJsonObject after = dump(full);
  const QJsonObject t = after["(texts)"].toObject();
  EXPECT_EQ(t["TIT2"].toString(), "New Title");
  EXPECT_EQ(t["TALB"].toString(), "Locked Album");
  // Only the number was changed. The total of 9 comes from the "3/9" the file had before.
  EXPECT_EQ(t["TRCK"].toString(), "5/9");
  EXPECT_EQ(t["TXXX:#Vantor2 Rating"].toString(), "4");
  // The page's comments in its language, every other comment kept.
  const QStringList comments = texts(after["(comments)"]);
  for (const QString& c : {QString::fromUtf8("deu|Notiz|Grüße"), QStringLiteral("eng|Comments|Hello"),
                           QStringLiteral("eng|DBEComment|library note"), QStringLiteral("eng|MusicMatch_Mood|Calm")})
    EXPECT_EQ(comments.filter(c, Qt::CaseInsensitive).size(), 1) << c.toStdString() << ": " << comments.join(' ').toStdString();
  // There were three pictures before and there are three now: the new cover took the place of
  // "front one" and was not added as a fourth. The other two are recognised by type, description
  // and hash.
  const QStringList pictures = texts(after["(pictures)"]);
  ASSERT_EQ(pictures.size(), 3) << pictures.join(' ').toStdString();
  EXPECT_TRUE(pictures.contains("3|front two|" + sha8(blue))) << "the second front cover stays";
  EXPECT_TRUE(pictures.contains("5|leaflet|" + sha8(blue)));
  EXPECT_EQ(pictures.filter("3|").filter(sha8(readFileBytes(cover))).size(), 1) << pictures.join(' ').toStdString();
  // Keys in brackets are the summaries made by the dump script, and the frames named here were
  // edited on the page. What is left, such as the rating of the other program and the private
  // frame, must match in every detail of its repr.
  for (const QString& key : before.keys()) {
    if (key.startsWith('(') || key.startsWith("TIT2") || key.startsWith("TALB") || key.startsWith("TRCK") ||
        key.startsWith("COMM:Comments"))
      continue;
    EXPECT_EQ(after[key], before[key]) << key.toStdString();
  }
  // The key of a PRIV frame contains its raw data. The second half accepts the frame by its owner
  // alone, in case the bytes come through JSON in another form.
  EXPECT_TRUE(after.contains("PRIV:Some Owner:\x01\x02\x03") || after.keys().filter("PRIV:Some Owner").size() == 1);

  // The ID3v1-only file, from its bytes.
  const ID3v1 v1 = readID3v1(v1only);
  EXPECT_EQ(v1.title, "V1 Title");
  EXPECT_EQ(v1.album, "Locked Album");
  EXPECT_EQ(v1.track, 6);

  // The Ogg file.
  const auto vorbis = vorbisComments(ogg);
  EXPECT_EQ(vorbis.value("ALBUM"), "Locked Album");
  EXPECT_EQ(vorbis.value("TRACKNUMBER"), "7/9") << "the track and the total the page shows";
  EXPECT_EQ(vorbis.value("COMMENT"), oggComment) << "an unlocked field shows the file's own value";
  // After a finish that wrote everything, the saved tags of the run must be gone from the cache
  // and temporary folders.
  EXPECT_TRUE(runFiles().filter(QRegularExpression("\\.(ID32|ID31|OGG)$", QRegularExpression::CaseInsensitiveOption)).isEmpty())
      << runFiles().join(' ').toStdString();
}

// The year is typed into the page like any field and is the year of the file: over a year
// the file has (ID3v2.3 TYER, ID3v2.4 TDRC), and, where it has none, once the field's save
// toggle is pressed. The tag is written in the version it was read in.
TEST_F(DTEWizard, TheYearTypedOnThePageIsTheYearOfTheFile) {
  const struct {
    const char* name;
    const char* frames;  // as dte::kTagScript takes them
    int version;
    bool hasYear;
  } cases[] = {
      {"ID3v2.3 TYER", "[['TIT2', {'encoding': 0, 'text': ['Song']}], ['TYER', {'encoding': 0, 'text': ['1999']}]]", 3,
       true},
      {"ID3v2.4 TDRC", "[['TIT2', {'encoding': 0, 'text': ['Song']}], ['TDRC', {'encoding': 0, 'text': ['1999-04-05']}]]",
       4, true},
      {"no year", "[['TIT2', {'encoding': 0, 'text': ['Song']}]]", 3, false},
  };
  setSkips(true, true);
  QStringList visible{"Title=1", "Year=1"};
  for (const char* f : {"Album", "Track", "Comment", "Mood", "Rating", "Pictures", "Artist", "Genre"})
    visible << QString::fromLatin1(f) + "=0";
  // Names all ten fields, so nothing of the list stored in SetUp stays in force. Only title and
  // year are on the page.
  TRegVantor().SaveColumnVisibility(visible, TDTE_FieldListFrame::FieldListKey());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Two cases use version 3, so the version alone would give them the same file name. The
    // hasYear flag keeps them apart.
    const QString song = dir.filePath(QStringLiteral("year v2.%1 %2.mp3").arg(c.version).arg(c.hasYear));
    writeFile(song, readFileBytes(kStream));
    const PeerResult made = runPython(dte::kTagScript, {song, QString::fromLatin1(c.frames), QString::number(c.version)});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    main.writeID3v24 = c.version == 4;
    open({song});
    ASSERT_EQ(wizard->Step, 2);
    auto* year = find<TKZRSpeedButtonSpin>(QStringLiteral("ctrl_moedityear_zzTRECY"));
    ASSERT_NE(year, nullptr);
    TKZRFlatSpinEdit* spin = year->Spin();
    if (c.hasYear) {
      // The full date 1999-04-05 of the second case shows as its year only.
      EXPECT_EQ(year->Value(), 1999);
      EXPECT_TRUE(year->SaveField());
    } else {
      EXPECT_FALSE(spin->isEnabled()) << "no year to write until the save toggle is pressed";
      QTest::mouseClick(year->Button(), Qt::LeftButton);
      EXPECT_TRUE(year->SaveField());
    }
    EXPECT_TRUE(spin->isEnabled());
    EXPECT_TRUE(year->CheckBox()->isEnabled());
    spin->setFocus();
    // Selects the old value first, so that the typed digits replace it instead of being added to
    // it.
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, "2005");
    EXPECT_EQ(year->Value(), 2005);
    EXPECT_TRUE(year->State());
    next();  // Finish
    ASSERT_TRUE(wizard->Finished);
    EXPECT_TRUE(wizard->LastReport.NotWritten.isEmpty()) << wizard->LastReport.Text().toStdString();
    const QJsonObject t = dump(song)["(texts)"].toObject();
    // One check serves both versions, because mutagen reports a TYER frame as TDRC as well. In the
    // second case it also shows that the old month and day are gone and only "2005" is left.
    EXPECT_EQ(t["TDRC"].toString(), "2005");
    EXPECT_EQ(t["TIT2"].toString(), "Song");
    if (c.version == 3) {
      // Shows that a 2.3 tag really holds TYER, which the mutagen dump above cannot tell.
      EXPECT_EQ(id3libFrame(song, "TYER"), "2005");
    }
    EXPECT_EQ(readID3v1(song).year, "2005");
    wizard.reset();
  }
}

// The wizard's capitalizer on, the fields on the file's page clicked into and left with Tab,
// nothing typed: Finish writes nothing of them, in ID3v2 or ID3v1.
TEST_F(DTEWizard, AFieldOnlyVisitedWithTheCapitalizerOnIsSavedAsItWas) {
  TCapitalizerObject capitalizer;
  capitalizer.LoadSettings({}, {}, TCapitalizerSettings{});
  // The test would prove nothing with a title the capitalizer leaves alone, so this makes sure
  // that it would change this one.
  ASSERT_NE(capitalizer.Capitalize("non, je ne regrette rien", true), "non, je ne regrette rien");
  main.capitalizer = &capitalizer;
  TRegVantor().SetDynamicWizardCapitalizer(true);
  setSkips(true, true);
  const QString song = dir.filePath("lower case.mp3");
  writeFile(song, readFileBytes(kStream));
  // v1=2 makes mutagen create an ID3v1 tag next to the ID3v2 one. Both then hold the lower case
  // texts and can be compared after the finish.
  ASSERT_TRUE(peer::runMutagen(R"(
import sys
from mutagen.id3 import ID3, TIT2, TALB, COMM
t = ID3()
t.add(TIT2(encoding=0, text=["non, je ne regrette rien"]))
t.add(TALB(encoding=0, text=["chansons"]))
t.add(COMM(encoding=0, lang="eng", desc="", text=["une note"]))
t.save(sys.argv[1], v1=2, v2_version=3)
print("{}")
)", {song}));
  const QByteArray before = readFileBytes(song);
  const QJsonObject dumpBefore = dump(song);
  open({song});
  ASSERT_EQ(wizard->Step, 2);
  QApplication::setActiveWindow(wizard.get());
  // Widgets only get the keyboard focus while their window is active. Without this wait the
  // hasFocus() checks below could fail, or the fields would never see focus come and go.
  ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get(), kEventCeilingMs));
  for (const char* id : {"TITL", "TALB", "TCOMM"}) {
    SCOPED_TRACE(id);
    TKZRCombo* field = combo(id);
    ASSERT_NE(field, nullptr);
    // The line edit inside the combo takes the mouse and the focus, not the control around it.
    QLineEdit* edit = field->Combo()->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(edit->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_FALSE(edit->hasFocus());
    // Entering and leaving a field must not mark it as changed, even though the capitalizer would
    // have altered its text.
    EXPECT_FALSE(field->State());
  }
  EXPECT_EQ(combo("TITL")->EditText(), "non, je ne regrette rien");
  next();  // Finish
  ASSERT_TRUE(wizard->Finished);
  EXPECT_TRUE(wizard->LastReport.NotWritten.isEmpty()) << wizard->LastReport.Text().toStdString();
  const QJsonObject t = dump(song)["(texts)"].toObject();
  EXPECT_EQ(t["TIT2"].toString(), "non, je ne regrette rien");
  EXPECT_EQ(t["TALB"].toString(), "chansons");
  EXPECT_EQ(readID3v1(song).title, "non, je ne regrette rien");
  EXPECT_EQ(readID3v1(song).album, "chansons");
  // Finish writes the page: only the program's own mark is new.
  QJsonObject after = dump(song);
  after.remove("PRIV:Vantor12ID:Tagged by Vantor2, Dynamic Tag Editor");
  // Compares the whole dump, so a frame that was added would be noticed as well as one that was
  // changed or lost.
  EXPECT_EQ(after, dumpBefore);
  EXPECT_TRUE(readFileBytes(song).right(128) == before.right(128)) << "the ID3v1 tag was written";
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
}

TEST_F(DTEWizard, CancelOnAPageAsksAndAYesLeavesEveryFileAndNoFileOfTheRun) {
  setSkips(true, true);
  // The raw bytes are compared, not the tags, since a cancelled run must not even rewrite a file
  // with the same content.
  const QByteArray a = readFileBytes(full), b = readFileBytes(v1only), c = readFileBytes(ogg);
  open({full, v1only, ogg});
  combo("TITL")->SetEditText("Not kept");
  dialogs.openNames = {cover};
  if (auto* add = find<QAction>("actAddEditFront")) add->trigger();
  next();
  next();
  // Without this check the empty list at the end would also pass if the pages had never saved
  // anything.
  ASSERT_FALSE(runFiles().isEmpty()) << "the pages saved their cache files";
  dialogs.answers = {platform::MsgButton::No};
  wizard->CancelButton->click();
  EXPECT_TRUE(wizard->isVisible()) << "No keeps the wizard open";
  // Exactly one message: the question itself. Moving through the pages must not have shown another
  // before it.
  EXPECT_EQ(dialogs.shown, QStringList{"Would you like to exit the wizard?\r\nAll changes you have made will be lost."});
  dialogs.answers = {platform::MsgButton::Yes};
  wizard->CancelButton->click();
  EXPECT_FALSE(wizard->isVisible());
  EXPECT_EQ(wizard->result(), QDialog::Rejected);
  EXPECT_EQ(readFileBytes(full), a);
  EXPECT_EQ(readFileBytes(v1only), b);
  EXPECT_EQ(readFileBytes(ogg), c);
  EXPECT_EQ(runFiles(), QStringList());
}

TEST_F(DTEWizard, ACancelledOrAbortedFinishWritesOnlyTheFilesBeforeItAndListsTheRest) {
  const struct {
    const char* name;
    int cancelAt;                    // the progress answers Cancel before this file (-1: never)
    QList<platform::MsgButton> free;  // answers to the free-space question
    // In the order of the files: first full, then v1only.
    QList<bool> written;
  } cases[] = {
      {"cancel between files", 1, {}, {true, false}},
      {"free space: Cancel skips one file", -1, {platform::Cancel}, {false, true}},
      {"free space: Abort stops", -1, {platform::Abort}, {false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setSkips(true, true);
    // The case before may have written to the files, so both start anew. Here full is the bare
    // stream without the frames that SetUp gave it.
    writeFile(v1only, readFileBytes(kStream) + id3v1Tag("V1 Title", "V1 Album", 4));
    writeFile(full, readFileBytes(kStream));
    const QByteArray a = readFileBytes(full), b = readFileBytes(v1only);
    open({full, v1only});
    combo("TITL")->SetEditText("First");
    next();
    combo("TITL")->SetEditText("Second");
    int calls = 0;
    // Set only now, after both pages were filled in, so the checks inside run during the finish
    // and not while moving from page to page.
    wizard->Progress = [&](int i, int, const QString&) {
      ++calls;
      // While the finish runs the buttons are off and the window does not close.
      EXPECT_FALSE(wizard->BackButton->isEnabled() || wizard->NextButton->isEnabled() ||
                   wizard->AllButton->isEnabled() || wizard->CancelButton->isEnabled());
      // close() returns false when the window refuses it, and the finish then goes on with the
      // window still open.
      EXPECT_FALSE(wizard->close());
      EXPECT_TRUE(wizard->isVisible());
      // False means cancel. With cancelAt 1 the first file (index 0) is written and the second is
      // not; with -1 the answer is true for each file.
      return i != c.cancelAt;
    };
    if (!c.free.isEmpty()) {
      // Too little room for the rewrite of the first file only.
      static int probes;
      // The counter is static so that the lambda can use it without a capture. It keeps its value
      // between the cases and has to be set back for each of them.
      probes = 0;
      // The first probe reports 10 bytes and the later ones 2 to the power of 40. Only the first
      // file is short of room, so Cancel leaves the second to be written, while Abort leaves it
      // out although it would fit.
      TMP3Object::SetFreeSpaceProbe([](const QString&) -> qint64 { return probes++ == 0 ? 10 : 1LL << 40; });
      dialogs.answers = {c.free.begin(), c.free.end()};
    }
    dialogs.shown.clear();
    next();  // Finish
    TMP3Object::SetFreeSpaceProbe(nullptr);
    EXPECT_TRUE(wizard->Finished);
    EXPECT_EQ(readFileBytes(full) != a, c.written[0]);
    EXPECT_EQ(readFileBytes(v1only) != b, c.written[1]);
    const QStringList listed = wizard->LastReport.NotWritten;
    EXPECT_EQ(listed.filter(full).size(), c.written[0] ? 0 : 1) << listed.join('\n').toStdString();
    EXPECT_EQ(listed.filter(v1only).size(), c.written[1] ? 0 : 1) << listed.join('\n').toStdString();
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_TRUE(dialogs.shown.last().contains("were not written")) << dialogs.shown.last().toStdString();
    // One written file is enough for the run to count as accepted. Only a finish that wrote
    // nothing ends as rejected, as in the Abort case.
    EXPECT_EQ(wizard->result(), c.written[0] || c.written[1] ? QDialog::Accepted : QDialog::Rejected);
    wizard.reset();
  }
}

// The finish lists every file it did not write, with the reason, and writes the others.
TEST_F(DTEWizard, FinishListsOggWriteErrorsAndMissingCacheFilesAndWritesTheRest) {
  const QString bad = dir.filePath("broken.ogg");
  // Begins with the "OggS" mark of an Ogg page but has no valid stream behind it.
  writeFile(bad, QByteArray("OggS not really a stream"));
  const QByteArray badBytes = readFileBytes(bad);
  const QString noCache = dir.filePath("nocache.mp3");
  writeFile(noCache, readFileBytes(kStream));
  TToolFileList files;
  // The position in the list decides the name of the saved tag in the cache. Index 0 gets a file
  // that is no tag, index 1 gets none and index 2 gets a proper one.
  files.Add(bad, -1);
  files.Add(noCache, -1);
  files.Add(full, -1);
  const QString cache = dir.filePath("cache") + '/';
  QDir().mkpath(cache);
  writeFile(files.GetID32FileName(cache, 0), QByteArray("not a tag"));
  {
    TMP3Object tag;
    ASSERT_TRUE(tag.LoadFromFile(full, false, true, false, true));
    // The title is changed only in the saved tag, not in the file. Finding "Written" in full.mp3
    // later shows that the finish carried it over.
    tag.SetTitle(QStringLiteral("Written"));
    ASSERT_TRUE(tag.SaveID32(files.GetID32FileName(cache, 2)));
  }
  TCacheHandler handler(2048, false, false, [] {});
  TDTEApply apply(handler, nullptr);
  // This runs the finish without a wizard window. The progress answer is always true, so a file
  // can only be left out because of an error.
  const TDTEApplyReport report = apply.Run(files, cache, {}, [](int, int, const QString&) { return true; });
  EXPECT_EQ(report.Done, 1);
  // The errors come in the order of the list, and neither of them keeps the third file from being
  // written.
  EXPECT_EQ(report.NotWritten, QStringList({bad + ": the Vorbis comments could not be written",
                                            noCache + ": the saved tag was not found"}));
  EXPECT_EQ(readFileBytes(bad), badBytes);
  EXPECT_EQ(dump(full)["(texts)"].toObject()["TIT2"].toString(), "Written");
  EXPECT_TRUE(report.Text().contains("were not written"));
}

// The finish on files reached through symbolic links that another program broke since the
// pages were saved: each is listed with what is the matter with its links (a loop, a link
// that leads nowhere, a chain longer than the system follows), its saved tag is kept, and
// the file that is still reachable is written.
TEST_F(DTEWizard, FinishSaysWhatIsWrongWithTheLinksOfFilesItCannotReach) {
  const QString loop = dir.filePath("links/loop.mp3"), dangling = dir.filePath("links/dangling.mp3"),
                tooLong = dir.filePath("links/long.mp3"), missing = dir.filePath("store/gone.mp3");
  // The two links point at each other: loop.mp3 leads to hops/back.mp3, and that leads back to
  // loop.mp3. The relative target is resolved from the folder of the link.
  ASSERT_NO_FATAL_FAILURE(makeLink(QStringLiteral("../hops/back.mp3"), loop));
  ASSERT_NO_FATAL_FAILURE(makeLink(loop, dir.filePath("hops/back.mp3")));
  // The folder exists and only the file in it does not, so the message can name the place the
  // links lead to.
  QDir().mkpath(dir.filePath("store"));
  ASSERT_NO_FATAL_FAILURE(makeLinkChain(dangling, dir.filePath("hops/dangling"), 2, missing, true));
  // One link more than the 40 the system follows. The chain ends at full, a file that exists, so
  // its length is the only thing in the way.
  ASSERT_NO_FATAL_FAILURE(makeLinkChain(tooLong, dir.filePath("hops/long"), 41, full, false));
  TToolFileList files;
  for (const QString& f : {loop, dangling, tooLong, full}) files.Add(f, -1);
  const QString cache = dir.filePath("cache") + '/';
  QDir().mkpath(cache);
  TMP3Object tag;
  ASSERT_TRUE(tag.LoadFromFile(full, false, true, false, true));
  tag.SetTitle(QStringLiteral("Written"));
  // Every entry gets a valid saved tag, so a file can only fail because of its links and not
  // because its tag is missing.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(tag.SaveID32(files.GetID32FileName(cache, i)));
  TCacheHandler handler(2048, false, false, [] {});
  TDTEApply apply(handler, nullptr);
  const TDTEApplyReport report = apply.Run(files, cache, {}, [](int, int, const QString&) { return true; });
  EXPECT_EQ(report.Done, 1);
  // Joined into one string so that a failure prints the messages in full. The expected folder is
  // the canonical path, since the temporary folder may itself be reached through a link.
  EXPECT_EQ(report.NotWritten.join(u'|').toStdString(),
            QStringList({loop + ": its symbolic links form a loop",
                         dangling + ": its symbolic links lead to " + QFileInfo(dir.filePath("store")).canonicalFilePath() + "/gone.mp3" +
                             ", which does not exist",
                         tooLong + ": its chain of 41 symbolic links is longer than the 40 the system follows"})
                .join(u'|')
                .toStdString());
  // The saved tags of the three unreachable files must still be in the cache, so the edits are not
  // lost with them.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(QFileInfo::exists(files.GetID32FileName(cache, i))) << i;
  EXPECT_EQ(dump(full)["(texts)"].toObject()["TIT2"].toString(), "Written");
}

// Filename-to-tag on the file pages, as a user meets it: songs named "NN - artist - title"
// that another program tagged without artist or title, the wizard's "Use Capitalizer" on.
class DTEWizardFilenameToTag : public DTEWizard {
 protected:
  TCapitalizerObject capitalizer;
  QStringList songs;

  void SetUp() override {
    // The base class sets up the files and settings first, and the calls below then replace some
    // of them. In the other order the base would undo them.
    DTEWizard::SetUp();
    main.capitalizer = &capitalizer;
    TRegVantor settings;
    settings.SetDynamicWizardCapitalizer(true);
    // Off so that the track number has to come from the file name. With counting on, 2 and 3 could
    // come from the counter and the check would prove less.
    settings.SetDynamicWizardAutoIncTrack(false);
    settings.SetDynamicWizardSaveID31(false);
    QStringList visible;
    for (const char* f : {"Artist", "Title", "Track"}) visible << QString::fromLatin1(f) + "=1";
    for (const char* f : {"Album", "Comment", "Mood", "Rating", "Pictures", "Year", "Genre"})
      visible << QString::fromLatin1(f) + "=0";
    settings.SaveColumnVisibility(visible, TDTE_FieldListFrame::FieldListKey());
    setSkips(true, true);
    const char* script = R"(
import sys
from mutagen.id3 import ID3, TALB, COMM, PRIV, POPM
t = ID3()
t.add(TALB(encoding=0, text=["Kept Album"]))
t.add(COMM(encoding=0, lang="eng", desc="", text=["kept comment"]))
t.add(PRIV(owner="Other Program", data=b"\x05\x06"))
t.add(POPM(email="x@y.example", rating=128, count=0))
t.save(sys.argv[1], v2_version=3)
print("{}")
)";
    // The names are in lower case, so "Delta Force" in a tag shows that both the reading of the
    // name and the capitalizer took part.
    for (const char* name : {"01 - delta force - night drive.mp3", "02 - delta force - city lights.mp3",
                             "03 - delta force - open road.mp3"}) {
      songs << dir.filePath(name);
      writeFile(songs.last(), readFileBytes(kStream));
      ASSERT_TRUE(peer::runMutagen(script, {songs.last()}));
    }
  }

  TDTE_AdjustTemplateFrame* panel() { return wizard->FilenameToTagRmPanel; }
  QLineEdit* templateEdit() { return panel()->TemplateCombo->lineEdit(); }

  // Every file: the artist, title and track from its name, every other frame as it was.
  void expectTagged(const QList<QJsonObject>& before, const QStringList& titles) {
    // Goes by position: before and titles must follow the order of songs and be at least as long.
    // Track i + 1 matches the numbers 01, 02 and 03 in the names.
    for (int i = 0; i < songs.size(); ++i) {
      SCOPED_TRACE(songs[i].toStdString());
      const QJsonObject after = dump(songs[i]);
      const QJsonObject t = after["(texts)"].toObject();
      EXPECT_EQ(t["TPE1"].toString(), "Delta Force");
      EXPECT_EQ(t["TIT2"].toString(), titles[i]);
      // (The total is the track control's business: it raises a missing total to the number.)
      EXPECT_EQ(t["TRCK"].toString().section('/', 0, 0), QString::number(i + 1));
      for (const QString& key : before[i].keys())
        if (!key.startsWith('(')) {
          EXPECT_EQ(after[key], before[i][key]) << key.toStdString();
        }
      EXPECT_EQ(after["(comments)"], before[i]["(comments)"]);
    }
  }
};

// Automatic reading: every file gets the artist the page shows, capitalized, although the
// capitalizer's value goes into the artist field as a load.
TEST_F(DTEWizardFilenameToTag, AutomaticReadingSavesTheCapitalizedArtistOfEveryFile) {
  TRegVantor().SetFN2TAutomaticFilenameReading(true);
  QList<QJsonObject> before;
  for (const QString& s : songs) before << dump(s);
  open(songs);
  ASSERT_EQ(wizard->Step, 2);
  find<TKZRSpeedButton>("UseFN2TButton")->Click();
  ASSERT_TRUE(panel()->actUseFilenameToTag->isChecked());
  EXPECT_EQ(combo("TART")->EditText(), "Delta Force");
  EXPECT_EQ(combo("TITL")->EditText(), "Night Drive");
  // The second and third file are never shown to the user here, yet the artist must be read from
  // their names and saved just as on the first page.
  wizard->AllButton->click();
  ASSERT_TRUE(wizard->Finished);
  EXPECT_TRUE(wizard->LastReport.NotWritten.isEmpty()) << wizard->LastReport.Text().toStdString();
  expectTagged(before, {"Night Drive", "City Lights", "Open Road"});
}

// Manual reading: a template typed key by key changes nothing on the page until Return,
// and Return applies it without pressing any of the wizard's buttons.
TEST_F(DTEWizardFilenameToTag, ATypedTemplateAppliesOnReturnOnlyAndReturnSavesNothing) {
  TRegVantor().SetFN2TAutomaticFilenameReading(false);
  songs.removeLast();
  QList<QJsonObject> before;
  QList<QByteArray> bytes;
  // The comma joins both appends into one statement, so both belong to the loop and the two lists
  // stay in step with songs.
  for (const QString& s : songs) before << dump(s), bytes << readFileBytes(s);
  open(songs);
  ASSERT_EQ(wizard->Step, 2);
  find<TKZRSpeedButton>("UseFN2TButton")->Click();
  ASSERT_TRUE(panel()->TemplateCombo->isEnabled());
  templateEdit()->setFocus();
  // Sent key by key, so the template passes through shorter forms that would already fit the name.
  // Complete, it reads "01 - delta force - night drive" as track 01, artist "delta force" and
  // title "night drive".
  QTest::keyClicks(templateEdit(), "%ctr - %art - %tit");
  EXPECT_EQ(combo("TART")->EditText(), "") << "a partial template (\"%ctr - %art\") wrote into the page";
  EXPECT_EQ(combo("TITL")->EditText(), "");

  // In a dialog, Return normally presses the default button. The template field has to keep the
  // key to itself, or the wizard would move on or finish.
  QTest::keyClick(templateEdit(), Qt::Key_Return);
  EXPECT_EQ(wizard->Step, 2) << "Return went on to the wizard's buttons";
  EXPECT_FALSE(wizard->Finished);
  for (int i = 0; i < songs.size(); ++i) EXPECT_EQ(readFileBytes(songs[i]), bytes[i]);
  EXPECT_EQ(combo("TART")->EditText(), "Delta Force");
  EXPECT_EQ(combo("TITL")->EditText(), "Night Drive");
  EXPECT_FALSE(panel()->GreenImage->isHidden());

  next();  // the next file's page applies the same template when it loads
  EXPECT_EQ(combo("TART")->EditText(), "Delta Force");
  next();  // Finish
  ASSERT_TRUE(wizard->Finished);
  expectTagged(before, {"Night Drive", "City Lights"});
}
