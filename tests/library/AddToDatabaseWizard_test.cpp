// The add-to-database assistant driven by its controls' names, on a folder of generated
// tagged MP3 and Ogg files; python3-mutagen says what the files hold.
#include <QCheckBox>
#include <QCryptographicHash>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

#include "library/AddToDatabaseWizardForm.h"
#include "library/AddToDatabaseWizardPages.h"
#include "core/library_fixture.h"
#include "support/mutagen_peer.h"
#include "support/process_io.h"
#include "support/settled_files.h"
#include "support/qstring_print.h"

namespace {

// Writes Count files into argv[3] (every other one Ogg, some with upper-case extensions, in
// three subfolders), each tagged with its own title, artist, album and track, plus a text
// file and an empty MP3 that are no audio files to add.
const char* const generateScript = R"py(
import sys, os, shutil, json
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK
from mutagen.oggvorbis import OggVorbis
mp3, ogg, folder, count = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
artists = ["O'Brien", "a'); DROP TABLE tblDetail;--", "\u00e9\u20ac", "%_"]
for i in range(count):
    sub = os.path.join(folder, "disc%d" % (i % 3))
    os.makedirs(sub, exist_ok=True)
    title, artist, album, track = "Title %d" % i, artists[i % 4], "Album %d" % (i % 7), str(i % 12 + 1)
    if i % 2:
        path = os.path.join(sub, "%03d.%s" % (i, "Ogg" if i % 5 == 0 else "ogg"))
        shutil.copyfile(ogg, path)
        f = OggVorbis(path)
        f["title"], f["artist"], f["album"], f["tracknumber"] = title, artist, album, track
        f.save()
    else:
        path = os.path.join(sub, "%03d.%s" % (i, "MP3" if i % 5 == 0 else "mp3"))
        shutil.copyfile(mp3, path)
        t = ID3()
        t.add(TIT2(encoding=3, text=title)); t.add(TPE1(encoding=3, text=artist))
        t.add(TALB(encoding=3, text=album)); t.add(TRCK(encoding=3, text=track))
        t.save(path, v2_version=3)
open(os.path.join(folder, "notes.txt"), "w").write("no audio")
open(os.path.join(folder, "empty.mp3"), "w").close()
print("{}")
)py";

// What mutagen reads of every audio file under argv[1]: {path: [title, artist, album, track, length]}.
const char* const readScript = R"py(
import sys, os, json
import mutagen
out = {}
for root, dirs, files in os.walk(sys.argv[1]):
    for name in files:
        path = os.path.join(root, name)
        if os.path.splitext(name)[1].lower() not in (".mp3", ".ogg") or os.path.getsize(path) == 0:
            continue
        f = mutagen.File(path, easy=True)
        tag = lambda k: (f.tags.get(k) or [""])[0]
        out[path] = [tag("title"), tag("artist"), tag("album"), tag("tracknumber"), f.info.length]
print(json.dumps(out))
)py";

// Fixture for the assistant's tests. Open builds the form on the module of the base fixture, Click
// presses its buttons by object name, and DetailState sums up tblDetail so that two moments can be
// compared.
class AddToDatabaseAssistant : public LibraryVolume {
 protected:
  void SetUp() override {
    LibraryVolume::SetUp();
    // The module exists only after the base SetUp. "L" is the library that holds the fixture's
    // volume "V", as the target label in a later test shows.
    library = module->GetLibraryID("L");
  }

  // Fills the music folder by the script above: with 300, the 150 even numbers become MP3 and the
  // 150 odd ones Ogg. The ASSERT leaves only this helper, so a failed run is recorded but the
  // calling test goes on.
  void Generate(int Count) {
    ASSERT_TRUE(peer::runMutagen(generateScript, {VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3",
                                                  VANTOR_TEST_DATA "/streams/vorbis_q0.ogg", music,
                                                  QString::number(Count)}));
  }

  // The assistant with Files, aimed at the volume, shown on the page of files.
  std::unique_ptr<TAddToDataBaseBaseForm> Open(const QStringList& Files, qint64 Library, qint64 Volume) {
    auto form = TAddToDataBaseBaseForm::CreateWithFiles(nullptr, Files, nullptr, module.get());
    form->SetLibraryID(Library);
    form->SetVolumeID(Volume);
    form->show();
    // Page 0 is the welcome page. With the welcome hidden by the settings the form already stands
    // on the page of files, where the same button is Finish and would start the add, hence the
    // condition.
    if (form->Page() == 0) Click(*form, "NextButton");
    return form;
  }

  // Button must be the object name of an existing push button, as the result of findChild is used
  // without a check. click() does nothing on a disabled button, so a test that wants to press one
  // has to enable it first.
  static void Click(TAddToDataBaseBaseForm& Form, const char* Button) {
    Form.findChild<QPushButton*>(Button)->click();
  }

  // Row count and a hash of every value of tblDetail.
  QPair<int, QString> DetailState() {
    // The hash depends on the order of the rows, so they are read by id.
    platform::RowSet rows = module->Database().query("SELECT * FROM tblDetail ORDER BY id");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    int count = 0;
    while (rows.next()) {
      ++count;
      // The byte after each value marks NULL (1) or not (2), which keeps NULL and an empty text
      // apart. It also separates neighbours: "ab","c" and "a","bc" hash differently.
      for (int i = 0; i < rows.columnCount(); ++i)
        hash.addData((rows.value(i).toString() + (rows.isNull(i) ? "\x01" : "\x02")).toUtf8());
    }
    return {count, QString::fromLatin1(hash.result().toHex())};
  }

  qint64 library = 0;
};

TEST_F(AddToDatabaseAssistant, AddsAFolderAsMutagenReadsItAndNothingTwiceWithAvoidDuplicates) {
  Generate(300);
  // The folder twice: its files are listed twice but added once.
  auto form = Open({music, music}, library, volume);
  auto* list = form->findChild<QTreeWidget*>("FileList");
  // The script leaves 302 files, but notes.txt and the zero-length empty.mp3 are not expected in
  // the list: 300 for each of the two listings. Names such as 000.MP3 and 005.Ogg cover the
  // upper-case extensions.
  EXPECT_EQ(list->topLevelItemCount(), 600) << "the audio files by extension in any case, not the others";
  // The rest of the test rests on this default: with the box ticked, 600 entries have to end as
  // 300 records.
  EXPECT_TRUE(form->findChild<QCheckBox*>("CheckForDuplicatesCheckBox")->isChecked());
  EXPECT_EQ(form->NextButton->text(), "&Finish");
  ASSERT_TRUE(form->NextButton->isEnabled());
  // The add runs to its end inside this click, so the result and the table can be read right after
  // it.
  Click(*form, "NextButton");
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("\n").toStdString();

  const auto read = peer::runMutagen(readScript, {music});
  ASSERT_TRUE(read);
  const QJsonObject files = read->object();
  ASSERT_EQ(files.size(), 300);
  // Path and file name are joined with '/' to give the same full path that mutagen's script uses
  // as its key.
  platform::RowSet rows = module->Database().query(
      "SELECT path || '/' || filename, title, artist, album, track, songlength, alias_id FROM tblDetail");
  int count = 0;
  while (rows.next()) {
    ++count;
    const QString path = rows.text(0);
    ASSERT_TRUE(files.contains(path)) << path.toStdString();
    const QJsonArray peer = files[path].toArray();
    EXPECT_EQ(rows.text(1), peer[0].toString()) << path.toStdString();
    EXPECT_EQ(rows.text(2), peer[1].toString()) << path.toStdString();
    EXPECT_EQ(rows.text(3), peer[2].toString()) << path.toStdString();
    // The record keeps track numbers as the program writes them ("01"): compared as numbers.
    EXPECT_EQ(rows.text(4).section(u'/', 0, 0).toInt(), peer[3].toString().toInt()) << path.toStdString();
    // The record's length is read as whole seconds while mutagen gives a fraction, so a difference
    // of up to one second passes, whichever way it was rounded.
    EXPECT_NEAR(double(rows.integer(5)), peer[4].toDouble(), 1.0) << path.toStdString();
    EXPECT_EQ(rows.integer(6), volume);
  }
  // The loop shows only that each record belongs to a file. The count shows that the second
  // listing of the folder brought no records of its own.
  EXPECT_EQ(count, 300);

  const auto before = DetailState();
  // Open finishes before the assignment destroys the first form, and the list pointer taken from
  // that form must not be used from here on.
  form = Open({music}, library, volume);
  Click(*form, "NextButton");
  EXPECT_EQ(form->result(), QDialog::Accepted) << "an add that found nothing new still ran";
  // Equal hashes mean more than an equal count: no existing record was rewritten either.
  EXPECT_EQ(DetailState(), before);
}

// Files with covers of 200 KB are added with their picture counts, without their
// pictures' bytes being read: the add takes the texts and the stream of each file.
TEST_F(AddToDatabaseAssistant, FilesWithLargeCoversAreAddedWithoutTheirPicturesBeingRead) {
  const SettleTime settle(50);
  constexpr int kFiles = 10, kCover = 200000;
  ASSERT_TRUE(peer::runMutagen(R"py(
import sys, os, shutil
from mutagen.id3 import ID3, APIC, TIT2
source, folder, count, size = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
for i in range(count):
    path = os.path.join(folder, "%02d.mp3" % i)
    shutil.copyfile(source, path)
    t = ID3()
    t.add(TIT2(encoding=3, text="Title %d" % i))
    t.add(APIC(encoding=0, mime="image/jpeg", type=3, desc="", data=b"\xff\xd8\xff\xe0" + os.urandom(size - 4)))
    t.save(path, v2_version=3)
print("{}")
)py",
                               {VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3", music, QString::number(kFiles),
                                QString::number(kCover)}));
  // The names have to match the script's "%02d.mp3": 7 becomes "07.mp3".
  for (int i = 0; i < kFiles; ++i)
    ASSERT_TRUE(waitUntilSettled(music + QStringLiteral("/%1.mp3").arg(i, 2, 10, QChar(u'0'))));
  auto form = Open({music}, library, volume);
  // Taken after Open, so that what is read while the files are listed does not count; only the add
  // lies between the two readings.
  const qint64 before = bytesReadByThisProcess();
  Click(*form, "NextButton");
  const qint64 read = bytesReadByThisProcess() - before;
  EXPECT_EQ(form->result(), QDialog::Accepted);
  // The limit is 10 * 200000 / 4 = 500000 bytes, about 50000 a file for tags and stream, while
  // reading all covers would take 2000000.
  EXPECT_LT(read, qint64(kFiles) * kCover / 4) << "the covers were read";
  // The loop below expects number n in row n. Sorting by text gives that only up to ten files, as
  // "Title 10" would come before "Title 2".
  platform::RowSet rows = module->Database().query("SELECT title, pics FROM tblDetail ORDER BY title");
  int count = 0;
  while (rows.next()) {
    EXPECT_EQ(rows.text(0), QStringLiteral("Title %1").arg(count));
    EXPECT_EQ(rows.integer(1), 1) << "the cover is counted";
    ++count;
  }
  EXPECT_EQ(count, kFiles);
}

TEST_F(AddToDatabaseAssistant, ShowsItsProgressAndACancelMidAddLeavesTheTracksAsTheyWere) {
  Generate(300);
  // This file lies outside the folder given to the form, so the totals stay at 300. Its record
  // gives the table something that a cancel could wrongly remove.
  const QString kept = sandbox.path() + "/kept.mp3";
  ASSERT_TRUE(QFile::copy(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3", kept));
  ASSERT_TRUE(module->AddFilesToVolume(volume, {kept}, false));
  const auto before = DetailState();
  auto form = Open({music}, library, volume);
  auto* status = form->findChild<QLabel*>("StatusLabel");
  QStringList seen;
  bool othersDisabled = false;
  // With interval 0 the timer fires whenever events are handled, so it runs in the middle of the
  // add and sees the label as the user would.
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!form->Running()) return;
    seen << status->text();
    // The whole text is compared, so Cancel is pressed at one known record with part of the files
    // already read. The state of the buttons is taken first, while the add still runs.
    if (status->text() == "Reading Items - Record 30 of 300") {
      othersDisabled = !form->BackButton->isEnabled() && !form->NextButton->isEnabled() &&
                       !form->AddToDatabaseAddFilesFrame1->isEnabled() && form->CancelButton->isEnabled();
      Click(*form, "CancelButton");
    }
  });
  watch.start();
  Click(*form, "NextButton");
  watch.stop();
  // The list ends with the record at which Cancel was pressed: a further entry would mean that the
  // add went on, and a repeated one that events were handled without progress.
  EXPECT_EQ(seen, QStringList({"Reading Items - Record 0 of 300", "Reading Items - Record 14 of 300",
                               "Reading Items - Record 30 of 300"}));
  EXPECT_TRUE(othersDisabled);
  EXPECT_EQ(form->result(), QDialog::Rejected);
  EXPECT_EQ(DetailState(), before);
  // DetailState reads through the same database object and could not tell an open transaction from
  // a finished one.
  EXPECT_FALSE(module->Database().inTransaction());
}

TEST_F(AddToDatabaseAssistant, TakesOnlyATargetItsIdsNameAndEnablesFinishWithFilesAndTarget) {
  const QString file = CopyStream("a.mp3");
  const qint64 cdLibrary = module->AddAudioCDLibrary("CD");
  const qint64 cdVolume = module->AddVolume(cdLibrary, "Disc", 0);
  // Library "M" with volume "W" would be a valid target. The table below pairs this volume with
  // library "L" to get a mismatch.
  const qint64 other = module->AddVolume(module->AddAudioFileLibrary("M"), "W", 0);
  const QString target = R"(The files will be added to Library "L", in Volume "V")";
  const QString none = TAddToDatabaseAddFilesFrame::NoTargetText();
  const struct Case {
    const char* what;
    QStringList files;
    qint64 library, volume;
    QString label;
    bool finish;
  } cases[] = {
      {"files and target", {file}, library, volume, target, true},
      {"no files", {}, library, volume, target, false},
      {"no target", {file}, 0, 0, none, false},
      {"none chosen in the view", {file}, -1, -1, none, false},
      {"negative volume", {file}, library, -volume, none, false},
      {"volume of another library", {file}, library, other, none, false},
      {"audio-CD library", {file}, cdLibrary, cdVolume, none, false},
  };
  // Each case gets a form of its own, and the table is emptied at the end of each round.
  for (const Case& c : cases) {
    auto form = Open(c.files, c.library, c.volume);
    EXPECT_EQ(form->findChild<QLabel*>("SelectedLibLabel")->text(), c.label) << c.what;
    EXPECT_EQ(form->NextButton->isEnabled(), c.finish) << c.what;
    // The add itself refuses too, should Finish be pressed anyway.
    form->NextButton->setEnabled(true);
    Click(*form, "NextButton");
    // Rejected is also the result of a dialog that was never closed, so the record count below is
    // what proves that nothing was added.
    EXPECT_EQ(form->result(), c.finish ? QDialog::Accepted : QDialog::Rejected) << c.what;
    EXPECT_EQ(module->Database().scalar("SELECT count(*) FROM tblDetail").toInt(), c.finish ? 1 : 0) << c.what;
    // Without this the record of the first case would still be counted in the cases that expect 0.
    module->Database().execute("DELETE FROM tblDetail");
  }
}

TEST_F(AddToDatabaseAssistant, TheTargetChooserGetsTheCurrentIdsAndItsChoiceIsShown) {
  const qint64 other = module->AddVolume(module->AddAudioFileLibrary("M"), "W", 0);
  QList<qint64> offered;
  // The hook belongs to the class and not to one form. The lambda holds references to locals of
  // this test, so it must not outlive them; the guard below clears it however the test ends.
  TAddToDataBaseBaseForm::TargetChooser() = [&](QWidget*, TVantorDataModule* Library, qint64& LibraryID,
                                                qint64& VolumeID) {
    EXPECT_EQ(Library, module.get());
    // Both ids are passed by reference, in and out: they are noted before the choice overwrites
    // them.
    offered << LibraryID << VolumeID;
    LibraryID = module->GetLibraryID("M");
    VolumeID = other;
    return true;
  };
  const auto reset = qScopeGuard([] { TAddToDataBaseBaseForm::TargetChooser() = nullptr; });
  auto form = Open({CopyStream("a.mp3")}, library, volume);
  form->AddToDatabaseAddFilesFrame1->KZRSpeedButton1->click();
  EXPECT_EQ(offered, QList<qint64>({library, volume}));
  EXPECT_EQ(form->AddToDatabaseAddFilesFrame1->SelectedLibLabel->text(),
            R"(The files will be added to Library "M", in Volume "W")");
  Click(*form, "NextButton");
  // group_concat joins the ids of all records. Two records would give a text like "5,5", which
  // converts to 0, so this checks the volume and that there is exactly one record.
  EXPECT_EQ(module->Database().scalar("SELECT group_concat(alias_id) FROM tblDetail").toLongLong(), other);
}

TEST_F(AddToDatabaseAssistant, StartsOnThePageOfFilesWhenTheWelcomeIsHiddenAndStoresBothChoicesOnCancel) {
  // Both settings are brought to, or start from, the opposite of what the form stores below, so a
  // choice that was not stored would show.
  settings->SetDBEHideAssistStartPage(true);
  {
    TAddToDataBaseBaseForm form(nullptr, nullptr, module.get());
    form.show();
    EXPECT_EQ(form.Pages->currentWidget(), form.AddToDatabaseAddFilesFrame1);
    EXPECT_FALSE(form.NextButton->isEnabled());
    Click(form, "BackButton");
    EXPECT_EQ(form.Pages->currentWidget(), form.AddToDataBaseWelcomeFrame1);
    EXPECT_FALSE(form.BackButton->isEnabled());
    EXPECT_EQ(form.NextButton->text(), "&Next >");
    form.AddToDataBaseWelcomeFrame1->HideStartDialogCheckBox->setChecked(false);
    form.AddToDatabaseAddFilesFrame1->CheckForDuplicatesCheckBox->setChecked(false);
    Click(form, "CancelButton");
    EXPECT_EQ(form.result(), QDialog::Rejected);
  }
  EXPECT_FALSE(settings->GetDBEHideAssistStartPage());
  EXPECT_FALSE(settings->GetDBEAddNoDuplicates());
}

TEST_F(AddToDatabaseAssistant, AddsChosenFilesAndFoldersAndRemovesTheSelectedEntries) {
  const QString a = CopyStream("x/a.mp3"), b = CopyStream("x/sub/b.MP2", "mpeg1_l2.mp2"), c = CopyStream("c.mp3");
  CopyStream("x/readme.txt");
  TAddToDataBaseBaseForm form(nullptr, nullptr, module.get());
  // These hooks belong to this form and stand in for the file and folder choosers, so no dialog
  // opens and nothing needs resetting afterwards.
  form.ChooseFiles = [&] { return QStringList{c}; };
  form.ChooseFolder = [&] { return music + "/x"; };
  form.show();
  form.AddToDatabaseAddFilesFrame1->AddDirectoriesButton->click();
  form.AddToDatabaseAddFilesFrame1->AddFilesButton->click();
  QStringList entries;
  form.AddToDatabaseAddFilesFrame1->GetEntries(entries);
  // The folder's files come first because its button was clicked first. b.MP2 shows that
  // subfolders and upper-case extensions are taken, while readme.txt is left out.
  EXPECT_EQ(entries, QStringList({a, b, c}));
  auto* list = form.findChild<QTreeWidget*>("FileList");
  // The selected entries are not neighbours: once entry 0 is gone, c moves from 2 to 1, so a
  // removal by the old numbers would miss it.
  list->topLevelItem(0)->setSelected(true);
  list->topLevelItem(2)->setSelected(true);
  form.AddToDatabaseAddFilesFrame1->RemoveButton->click();
  entries.clear();
  form.AddToDatabaseAddFilesFrame1->GetEntries(entries);
  EXPECT_EQ(entries, QStringList({b}));
}

}  // namespace
