// The rename wizard on real tagged files: driven headless through its steps by object
// names, and its operation under clashes, refused names, other file systems, failures in
// the middle of a run and Cancel.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>

#include "core/list_fixture.h"
#include "core/library_fixture.h"
#include "core/GeneralDataModule.h"
#include "core/PathChanges.h"
#include "core/ProgressFormUnitEx.h"
#include "core/ToolFileList.h"
#include "platform/fileops.h"
#include "support/fake_main_form.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/qstring_print.h"
#include "support/sound_fixture.h"
#include "tags/MP3Object.h"
#include "templates/FRW_BaseFormUnit.h"
#include "templates/RenameWizardConfigureFrameUnit.h"
#include "templates/RenameWizardEngine.h"
#include "templates/RenameWizardStepFrames.h"

namespace {

// Tags a file with python3-mutagen: {frame id: text}, "TXXX:description" for user texts.
const char* const TagScript = R"(
import sys, json
from mutagen.id3 import ID3, Frames
tag = ID3()
for key, value in json.loads(sys.argv[2]).items():
    frame, _, desc = key.partition(":")
    if desc:
        tag.add(Frames[frame](encoding=3, desc=desc, text=[value]))
    else:
        tag.add(Frames[frame](encoding=3, text=[value]))
tag.save(sys.argv[1], v2_version=4)
print("{}")
)";

// Runs the rename wizard on tagged copies of a tone file inside a test library. Some tests press
// the dialog's buttons from step to step; others call the engine directly, where a TToolFileList
// goes to BuildPreview, the rows may be edited, and Perform carries them out and returns a report
// of what was done, failed, refused or cancelled. The dialog's preview shows two list items for
// each file, the new name at the even index and the current name after it. The fixture makes the
// files and the database records, and reads the stored paths back.
class RenameWizardTest : public LibraryVolume {
 protected:
  FakeMainForm main;

  // The base class comes first because it provides the registry and the sandbox used here. The
  // template folder is pointed into the sandbox, so templates saved by a test stay there. A failed
  // ASSERT in SetUp keeps the test body from running.
  void SetUp() override {
    LibraryVolume::SetUp();
    ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed";
    ASSERT_TRUE(reg.setValue(Key(QStringLiteral("Preferences\\Paths")), QStringLiteral("RENW"),
                             platform::RegValue::string(sandbox.path() + QStringLiteral("/renw"))));
    QDir().mkpath(sandbox.path() + QStringLiteral("/renw"));
  }

  // A copy of the tone fixture at music/relative carrying `tags`.
  QString Track(const QString& relative, const QJsonObject& tags) {
    const QString path = music + u'/' + relative;
    writeFile(path, readFileBytes(SoundFixture("tone.mp3")));
    // ASSERT cannot be used in a function that returns a value, so a tagging error is recorded and
    // the path is returned all the same.
    EXPECT_TRUE(
        peer::runMutagen(TagScript, {path, QString::fromUtf8(QJsonDocument(tags).toJson(QJsonDocument::Compact))}));
    return path;
  }

  // The switches keep their defaults, under which a run moves the file within its own folder; the
  // tests set Copy or UseFolderGen on their own copy.
  static TRenameTemplate TitleOnly() {
    TRenameTemplate t;
    t.Fields = {{QStringLiteral("Title"), {}, {}, {}}};
    return t;
  }

  // Gives a file a library record: the row is inserted with just the volume, its id is read before
  // another insert can replace it, and UpdateTrackFileName then stores the path.
  qint64 Record(const QString& path) {
    module->Database().execute(QStringLiteral("INSERT INTO tblDetail (alias_id) VALUES (?)"), {volume});
    const qint64 id = module->Database().lastInsertId();
    module->UpdateTrackFileName(path, id);
    return id;
  }
  // Asks the database file through Shell and not through the module, so the answer is what was
  // really stored. Path and file name are separate columns and are joined here.
  QString StoredPath(qint64 id) {
    return Shell(DatabasePath(), QStringLiteral("SELECT path || '/' || filename FROM tblDetail WHERE id = %1").arg(id));
  }
  // Equal hashes show that the content was moved or kept unchanged.
  static QByteArray Hash(const QString& path) {
    return QCryptographicHash::hash(readFileBytes(path), QCryptographicHash::Sha256);
  }
};

// The search goes down through all children, so a widget of a step frame can be asked for at the
// wizard. The failure names the missing widget.
template <class W>
W* Find(QWidget& root, const char* name) {
  W* w = root.findChild<W*>(QLatin1String(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

TEST_F(RenameWizardTest, ValuesComeFromTheFilesTags) {
  struct Case {
    QJsonObject tags;
    const char* placeholder;
    const char* expanded;
  };
  // 3/12 becomes "03-12" as a whole, while its single parts keep their digits: "3.12". The slash
  // of the CD value is still there when it is expanded and becomes an underscore. A missing rating
  // gives "-" and a missing track "0", so with the bar replaced the result is "-_0".
  const Case cases[] = {
      {{{"TRCK", "3/12"}}, "%WholeTrack%", "03-12"},  // the unified track has two digits
      {{{"TRCK", "3/12"}}, "%CurrentTrack%.%MaxTrack%", "3.12"},
      {{{"TPOS", "01/02"}}, "%WholeCD%", "01_02"},
      {{{"TXXX:#Vantor2 Rating", "7"}}, "%Rating%", "Awesome"},
      {{{"TXXX:#Vantor2 Rating", "2"}}, "%Rating%", "Poor"},
      {{{"TIT2", "t"}}, "%Rating%|%CurrentTrack%", "-_0"},
      {{{"TPE1", "AC/DC"}}, "%Artist%", "AC_DC"},
      {{{"TIT2", "%Album%"}, {"TALB", "X"}}, "%Title%", "%Album%"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString file = Track(QStringLiteral("v%1.mp3").arg(++n), c.tags);
    TMP3Object mp3(false, false, true);
    ASSERT_TRUE(mp3.LoadFromFile(file, true, true, false, true));
    TParseObject parser;
    parser.LoadValues(mp3);
    EXPECT_EQ(parser.Expand(QLatin1String(c.placeholder)), QString::fromUtf8(c.expanded)) << c.placeholder;
    EXPECT_EQ(parser.Value(QStringLiteral("%FileName%")), QFileInfo(file).fileName());
    EXPECT_EQ(parser.Value(QStringLiteral("%Path%")), QFileInfo(file).path() + u'/');
  }
}

TEST_F(RenameWizardTest, HeadlessRunWithTheFolderGenerator) {
  const QString file = Track(QStringLiteral("in/x.mp3"), {{"TPE1", "A"}, {"TIT2", "x"}});
  // Taken before the run, because the file is gone from its old place afterwards and the moved one
  // must match it.
  const QByteArray before = Hash(file);
  QTemporaryDir root;
  TFRW_BaseForm wizard(nullptr, 1, &main);
  wizard.AddFile(file, 1);
  wizard.show();
  auto next = [&] { Find<QPushButton>(wizard, "NextButton")->click(); };
  EXPECT_EQ(Find<QLabel>(wizard, "ToolNameLabel")->text(), QStringLiteral("Welcome to the File Rename Wizard"));
  next();  // template step, "create" chosen
  EXPECT_TRUE(Find<QRadioButton>(wizard, "NewRadioButton")->isChecked());
  next();  // fields
  auto* available = Find<QListWidget>(wizard, "AvailableListBox");
  EXPECT_FALSE(Find<QPushButton>(wizard, "NextButton")->isEnabled()) << "no field chosen yet";
  available->setCurrentItem(available->findItems(QStringLiteral("Title"), Qt::MatchExactly).first());
  Find<QPushButton>(wizard, "AddButton")->click();
  next();  // configure
  EXPECT_EQ(Find<QLineEdit>(wizard, "PreviewEdit")->text(), QStringLiteral("x"));
  Find<QCheckBox>(wizard, "UseFolderGenCheckBox")->setChecked(true);
  EXPECT_FALSE(Find<QPushButton>(wizard, "NextButton")->isEnabled()) << "no root folder yet";
  auto* fields = Find<QComboBox>(wizard, "FieldsComboBox");
  fields->setCurrentText(QStringLiteral("Artist"));
  // The first click makes Artist the top level, the second adds another level below it, and the
  // next choice turns that one into Album. The file has an artist but no album, so its folders are
  // A and, by the text in EmptyEdit, None.
  Find<QPushButton>(wizard, "AddLevelButton")->click();
  Find<QPushButton>(wizard, "AddLevelButton")->click();  // below the selected level
  fields->setCurrentText(QStringLiteral("Album"));       // renames the selected (lower) level
  Find<QLineEdit>(wizard, "EmptyEdit")->setText(QStringLiteral("None"));
  Find<QLineEdit>(wizard, "DestinationEdit")->setText(root.path() + u'/');
  next();  // preview
  const QString target = root.path() + QStringLiteral("/A/None/x.mp3");
  auto* preview = Find<QTreeWidget>(wizard, "PreviewListView");
  ASSERT_EQ(preview->topLevelItemCount(), 2);
  // With the folder generator on, the new name is shown as a full path.
  EXPECT_EQ(preview->topLevelItem(0)->text(0), target);
  EXPECT_EQ(preview->topLevelItem(0)->text(1), QStringLiteral("Rename"));
  EXPECT_EQ(preview->topLevelItem(1)->text(0), file);
  EXPECT_EQ(Find<QPushButton>(wizard, "NextButton")->text(), QStringLiteral("&Finish"));
  next();  // perform
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_EQ(Hash(target), before);
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
}

// The main window with the shared progress window.
class ProgressMainForm : public FakeMainForm {
 public:
  TGeneralDataModule general;
  TGeneralDataModule* GetGeneralDataModule() override { return &general; }
};

// Only a visible progress window counts, so null also tells that the window has been closed. It is
// looked for among the application's top-level windows, since the tests hold no pointer to it.
QPushButton* ProgressCancelButton() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* form = qobject_cast<TProgressFormEx*>(w); form && form->isVisible())
      return form->findChild<QPushButton*>(QStringLiteral("CancelButton"));
  return nullptr;
}

TEST_F(RenameWizardTest, ThePreviewMarksClashesFollowsEditsAndCancelStopsTheRun) {
  ASSERT_TRUE(reg.setValue(Key(QStringLiteral("Wizards\\Rename")), QStringLiteral("Skip First Step"),
                           platform::RegValue::dword(1)));
  ProgressMainForm progressMain;
  const QString a = Track(QStringLiteral("a.mp3"), {{"TIT2", "same"}});
  const QString b = Track(QStringLiteral("b.mp3"), {{"TIT2", "same"}});
  const QString c = Track(QStringLiteral("c.mp3"), {{"TIT2", "third"}});
  TFRW_BaseForm wizard(nullptr, 1, &progressMain);
  EXPECT_EQ(wizard.Step, 1) << "the welcome page is skipped when asked";
  for (const QString& f : {a, b, c}) wizard.AddFile(f, 1);
  // The state must be set before step 4 is entered, because that step builds its preview from it.
  wizard.ConfigureFrame->SetState(TitleOnly());
  wizard.Step = 4;
  wizard.show();
  auto* list = Find<QTreeWidget>(wizard, "PreviewListView");
  ASSERT_EQ(list->topLevelItemCount(), 6);
  // The user role of a new name holds whether it clashes: a and b both want same.mp3, c does not.
  EXPECT_TRUE(list->topLevelItem(0)->data(0, Qt::UserRole).toBool());
  EXPECT_TRUE(list->topLevelItem(2)->data(0, Qt::UserRole).toBool());
  EXPECT_FALSE(list->topLevelItem(4)->data(0, Qt::UserRole).toBool());
  EXPECT_FALSE(list->topLevelItem(1)->flags() & (Qt::ItemIsSelectable | Qt::ItemIsEditable));
  EXPECT_TRUE(list->topLevelItem(0)->flags() & Qt::ItemIsEditable);
  // An edit of one name checks the others again; with b going to other.mp3, a has same.mp3 for
  // itself.
  list->topLevelItem(2)->setText(0, QStringLiteral("other.mp3"));  // as F2 leaves it
  EXPECT_FALSE(list->topLevelItem(0)->data(0, Qt::UserRole).toBool()) << "the clash is gone";

  auto* action = Find<QComboBox>(wizard, "ActionComboBox");
  list->setCurrentItem(list->topLevelItem(1));
  EXPECT_FALSE(action->isEnabled()) << "current names have no action";
  list->setCurrentItem(list->topLevelItem(4));
  ASSERT_TRUE(action->isEnabled());
  action->setCurrentText(QStringLiteral("Leave"));
  EXPECT_EQ(list->topLevelItem(4)->text(1), QStringLiteral("Leave"));

  // Cancel pressed in the progress window while the first file is handled.
  const TRenameProgress shown = wizard.Progress;
  ASSERT_TRUE(shown);
  wizard.Progress = [&](int index, int count, const QString& file) {
    // The answer for the first file is taken before Cancel is pressed, so that file is still
    // renamed; the press is seen when the callback is asked for index 1.
    const bool go = shown(index, count, file);
    if (index == 0) {
      QPushButton* cancel = ProgressCancelButton();
      EXPECT_NE(cancel, nullptr) << "the progress window has a Cancel button";
      if (cancel) cancel->click();
    }
    return go;
  };
  Find<QPushButton>(wizard, "NextButton")->click();
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
  EXPECT_TRUE(QFile::exists(music + QStringLiteral("/same.mp3")));
  EXPECT_TRUE(QFile::exists(b)) << "cancelled before the second file";
  EXPECT_TRUE(QFile::exists(c));
  EXPECT_EQ(ProgressCancelButton(), nullptr) << "the progress window is closed";
  // A cancelled run does report, unlike the one above that went through without a message.
  EXPECT_EQ(dialogs.shown.size(), 1) << "one report";
}

// The main window whose folder view shows a list of files; its list follows the paths the
// wizard hands over, as the main window's lists do.
class ListMainForm : public FakeMainForm {
 public:
  TKZRContainer* list = nullptr;
  // Counts the calls that ask for items outside the shown folders to be dropped; the items
  // themselves stay, so the test can still look them up.
  int removals = 0;
  TKZRContainer* GetActiveContainer() override { return list; }
  void PathsChanged(const TPathChanges& Changes) override { list->FollowPathChanges(Changes); }
  void RemoveItemsOutsideScannedFolders() override { ++removals; }
};

TEST_F(RenameWizardTest, TheFolderViewsListFollowsMovedFilesOnly) {
  importShippedSettings();
  const QString a = Track(QStringLiteral("a.mp3"), {{"TIT2", "moved"}});
  const QString b = Track(QStringLiteral("b.mp3"), {{"TIT2", "copied"}});
  QTreeView tree;
  TestList list{nullptr, &tree, TKZRContainer::ExplorerViewKey(), false, false};
  list.AddFile(a);
  list.AddFile(b);
  ListMainForm window;
  window.list = &list;
  QTemporaryDir root;
  struct Case {
    QString file;
    bool copy;
    bool generator;
    QStringList names;  // the list afterwards
    int removals;
  };
  // The second case builds on the first: a.mp3 has already been renamed to moved.mp3 in the list.
  const Case cases[] = {
      {a, false, false, {"moved.mp3", "b.mp3"}, 0},
      {b, true, true, {"moved.mp3", "b.mp3"}, 0},  // a copy leaves the list alone
  };
  // One run over one file: titles, into a folder named after the title when generated.
  auto run = [&](const QString& file, bool copy, bool generator) {
    // The wizard lives only for one run. The level and the root folder are set every time, but
    // count only when the generator is on.
    TFRW_BaseForm wizard(nullptr, 1, &window);
    wizard.AddFile(file, 1);
    TRenameTemplate t = TitleOnly();
    t.Copy = copy;
    t.UseFolderGen = generator;
    t.Levels = {QStringLiteral("Title")};
    t.DestinationDir = root.path() + u'/';
    wizard.ConfigureFrame->SetState(t);
    wizard.Step = 4;
    wizard.show();
    Find<QPushButton>(wizard, "NextButton")->click();
    return wizard.result();
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.file, c.copy, c.generator), QDialog::Accepted);
    EXPECT_EQ(column(list, [](const TKZRNodeData& d) { return d.FileName; }), c.names);
    EXPECT_EQ(window.removals, c.removals);
  }
  EXPECT_TRUE(QFile::exists(root.path() + QStringLiteral("/copied/copied.mp3")));
  EXPECT_TRUE(QFile::exists(b));

  // Moved into generated folders: the item follows, then leaves the shown folders.
  EXPECT_EQ(run(music + QStringLiteral("/moved.mp3"), false, true), QDialog::Accepted);
  EXPECT_NE(list.FindItem(root.path() + QStringLiteral("/moved/moved.mp3")), nullptr);
  // Only this run both moved a file and used generated folders, so the count goes up for the first
  // time.
  EXPECT_EQ(window.removals, 1);
}

TEST_F(RenameWizardTest, TemplatesAreSavedListedAndUsed) {
  const QString file = Track(QStringLiteral("t.mp3"), {{"TPE1", "Art"}, {"TIT2", "Song"}});
  writeFile(sandbox.path() + QStringLiteral("/renw/broken.xml"), "<template id=");
  {
    TFRW_BaseForm wizard(nullptr, 1, &main);
    wizard.AddFile(file, 1);
    TRenameTemplate t;
    t.Fields = {{QStringLiteral("Artist"), {}, QStringLiteral(" - "), {}}, {QStringLiteral("Title"), {}, {}, {}}};
    wizard.ConfigureFrame->SetState(t);
    // One name for each click. "../evil" would land above the template folder, so no file may
    // appear there; the second name is taken.
    dialogs.inputs = {QStringLiteral("../evil"), QStringLiteral("Mine")};
    Find<QPushButton>(wizard, "SaveAsButton")->click();  // refused name
    Find<QPushButton>(wizard, "SaveAsButton")->click();
    EXPECT_TRUE(QFile::exists(sandbox.path() + QStringLiteral("/renw/Mine.xml")));
    EXPECT_FALSE(QFile::exists(sandbox.path() + QStringLiteral("/evil.xml")));
    // Mode 2 is "use a template", and Rescan reads the folder again and selects Mine. The wizard
    // stores both when it is destroyed at the end of this block.
    wizard.TemplateFrame->SetMode(2);
    wizard.TemplateFrame->Rescan(QStringLiteral("Mine"));
  }  // closing remembers "use" and the template
  TFRW_BaseForm wizard(nullptr, 1, &main);
  wizard.AddFile(file, 1);
  wizard.Step = 1;
  wizard.show();
  auto* list = Find<QListWidget>(wizard, "TemplatesListBox");
  ASSERT_EQ(list->count(), 1) << "the unparsable file is left out";
  EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Mine"));
  Find<QPushButton>(wizard, "NextButton")->click();  // "use": straight to the preview
  // Steps 2 and 3, for the fields and their settings, are passed over, since the template already
  // holds them.
  EXPECT_EQ(wizard.Step, 4);
  EXPECT_EQ(Find<QTreeWidget>(wizard, "PreviewListView")->topLevelItem(0)->text(0), QStringLiteral("Art - Song.mp3"));
}

TEST_F(RenameWizardTest, NothingIsOverwrittenAndClashesAreShown) {
  // A copy onto an existing file fails; both files stay as they were.
  const QString a = Track(QStringLiteral("a.mp3"), {{"TIT2", "b"}});
  // The title of a makes b.mp3 its new name, so this file stands in the way.
  const QString b = Track(QStringLiteral("b.mp3"), {{"TIT2", "other"}});
  const QByteArray ha = Hash(a), hb = Hash(b);
  TToolFileList files;
  files.Add(a, 1);
  TRenameTemplate copy = TitleOnly();
  copy.Copy = true;
  auto rows = RenameWizard::BuildPreview(files, copy, {});
  TRenameReport report = RenameWizard::Perform(files, rows, copy, {}, {});
  EXPECT_FALSE(report.Handled());
  ASSERT_EQ(report.Failures.size(), 1);
  EXPECT_TRUE(report.Failures[0].startsWith(QStringLiteral("There was an error when Vantor2 was\rcopying the file")));
  EXPECT_EQ(Hash(a), ha);
  EXPECT_EQ(Hash(b), hb);
  EXPECT_FALSE(files.GetModified(0));

  // Two files with equal tags: both marked, one moved, the other kept where it was.
  const QString c = Track(QStringLiteral("c.mp3"), {{"TIT2", "same"}});
  // The artist makes the bytes of d differ from c, so the hashes can tell which of the two arrived
  // at same.mp3.
  const QString d = Track(QStringLiteral("d.mp3"), {{"TIT2", "same"}, {"TPE1", "differs"}});
  const QByteArray hc = Hash(c), hd = Hash(d);
  TToolFileList pair;
  pair.Add(c, 1);
  pair.Add(d, 2);
  rows = RenameWizard::BuildPreview(pair, TitleOnly(), {});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].Clash && rows[1].Clash);
  // The clash does not stop the run: c comes first and gets same.mp3, then d finds the name taken
  // and is reported.
  report = RenameWizard::Perform(pair, rows, TitleOnly(), {}, {});
  EXPECT_EQ(report.Done.size(), 1u);
  EXPECT_EQ(report.Failures.size(), 1);
  EXPECT_EQ(Hash(music + QStringLiteral("/same.mp3")), hc);
  EXPECT_EQ(Hash(d), hd);
  EXPECT_TRUE(report.Text().contains(d));
}

// A file already lying at the new name: the preview says so before Finish, the refusal
// gives the reason, and the names are wide enough to read at the wizard's first size.
TEST_F(RenameWizardTest, ThePreviewFlagsTakenNamesAndTheRefusalSaysWhy) {
  ASSERT_TRUE(reg.setValue(Key(QStringLiteral("Wizards\\Rename")), QStringLiteral("Skip First Step"),
                           platform::RegValue::dword(1)));
  const QString title = QStringLiteral("A title long enough to need a wide column of its own");
  const QString a = Track(QStringLiteral("a.mp3"), {{"TIT2", "b"}});
  const QString b = Track(QStringLiteral("b.mp3"), {{"TIT2", "kept"}});  // not in the run
  const QString c = Track(QStringLiteral("c.mp3"), {{"TIT2", title}});
  const QByteArray ha = Hash(a), hb = Hash(b);
  TFRW_BaseForm wizard(nullptr, 1, &main);
  wizard.AddFile(a, 1);
  wizard.AddFile(c, 2);
  wizard.ConfigureFrame->SetState(TitleOnly());
  wizard.Step = 4;
  wizard.show();
  auto* list = Find<QTreeWidget>(wizard, "PreviewListView");
  ASSERT_EQ(list->topLevelItemCount(), 4);
  QTreeWidgetItem* taken = list->topLevelItem(0);
  EXPECT_EQ(taken->text(0), QStringLiteral("b.mp3"));
  EXPECT_TRUE(taken->toolTip(0).contains(QStringLiteral("already exists"))) << taken->toolTip(0).toStdString();
  EXPECT_EQ(taken->foreground(0).color(), QColor(Qt::red));
  QTreeWidgetItem* free = list->topLevelItem(2);
  EXPECT_TRUE(free->toolTip(0).isEmpty());
  EXPECT_NE(free->foreground(0).color(), QColor(Qt::red));

  // The name column shows the whole name; the action column its word.
  const QString longName = free->text(0);
  EXPECT_GE(list->columnWidth(0), list->fontMetrics().horizontalAdvance(longName)) << list->columnWidth(0);
  EXPECT_GE(list->columnWidth(1), list->fontMetrics().horizontalAdvance(QStringLiteral("Rename")));

  // An edit to a free name clears the mark; back to the taken one sets it again.
  taken->setText(0, QStringLiteral("free.mp3"));
  EXPECT_TRUE(taken->toolTip(0).isEmpty());
  taken->setText(0, QStringLiteral("b.mp3"));
  EXPECT_FALSE(taken->toolTip(0).isEmpty());

  // The taken name is not barred here: the run goes on, c gets its title and a fails with the
  // reason in a single report.
  Find<QPushButton>(wizard, "NextButton")->click();
  EXPECT_EQ(Hash(a), ha);
  EXPECT_EQ(Hash(b), hb);
  EXPECT_TRUE(QFile::exists(music + u'/' + title + QStringLiteral(".mp3")));
  ASSERT_EQ(dialogs.shown.size(), 1);
  const QString report = dialogs.shown[0];
  EXPECT_TRUE(report.contains(QStringLiteral("There was an error when Vantor2 was\rmoving the file"))) << report.toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("A file of this name already exists."))) << report.toStdString();
}

TEST_F(RenameWizardTest, NamesTypedWithF2) {
  const QString a = Track(QStringLiteral("dir/a.mp3"), {{"TIT2", "t"}});
  struct Case {
    const char* typed;
    const char* result;  // relative to music/dir, nullptr: refused
  };
  // The first two would leave the folder of the file and are refused. The third takes both kinds
  // of slash and makes the sub folders, ending at dir/sub/deeper/n.mp3.
  const Case cases[] = {
      {"../x.mp3", nullptr},
      {"/tmp/x.mp3", nullptr},
      {"sub\\deeper/n.mp3", "sub/deeper/n.mp3"},
  };
  // Follows the file through the cases, because an accepted name moves it.
  QString current = a;
  for (const Case& c : cases) {
    TToolFileList files;
    files.Add(current, 1);
    auto rows = RenameWizard::BuildPreview(files, TitleOnly(), {});
    // Writes the typed text into the row, past the dialog, so Perform itself has to check it.
    rows[0].NewName = QString::fromUtf8(c.typed);
    const TRenameReport report = RenameWizard::Perform(files, rows, TitleOnly(), {}, {});
    if (!c.result) {
      EXPECT_FALSE(report.Handled()) << c.typed;
      EXPECT_TRUE(QFile::exists(current)) << c.typed;
      EXPECT_FALSE(QFile::exists(music + QStringLiteral("/x.mp3")));
      continue;
    }
    current = music + QStringLiteral("/dir/") + QLatin1String(c.result);
    EXPECT_TRUE(QFile::exists(current)) << c.typed;
  }
}

TEST_F(RenameWizardTest, AMoveToAnotherFileSystemKeepsTheModificationTime) {
  const QString a = Track(QStringLiteral("a.mp3"), {{"TPE1", "A"}, {"TIT2", "t"}});
  // A time far in the past cannot be mistaken for the time at which the copy was made.
  const qint64 stamp = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)).toMSecsSinceEpoch();
  ASSERT_TRUE(platform::fileops::setModificationStamp(a, stamp));
  const QByteArray before = Hash(a);
  // A plain rename cannot cross file systems, so the move has to copy the content and then remove
  // the source, and the time has to be carried over separately.
  QTemporaryDir shm(QStringLiteral("/dev/shm/rename-XXXXXX"));  // a tmpfs
  ASSERT_TRUE(shm.isValid());
  TToolFileList files;
  files.Add(a, 1);
  TRenameTemplate t = TitleOnly();
  t.UseFolderGen = true;
  t.Levels = {QStringLiteral("Artist")};
  t.DestinationDir = shm.path();
  const auto rows = RenameWizard::BuildPreview(files, t, {});
  const TRenameReport report = RenameWizard::Perform(files, rows, t, {}, {});
  ASSERT_TRUE(report.Handled()) << report.Text().toStdString();
  const QString moved = shm.path() + QStringLiteral("/A/t.mp3");
  EXPECT_FALSE(QFile::exists(a));
  EXPECT_EQ(Hash(moved), before);
  // Compared in whole seconds, so a file system that stores coarser times still passes.
  EXPECT_EQ(platform::fileops::modificationStamp(moved) / 1000, stamp / 1000);

  // A root folder that is not there (an unmounted medium) is never made, and an old
  // Windows folder is not taken as relative to the working folder.
  TToolFileList again;
  again.Add(moved, 1);
  for (const QString& root : {shm.path() + QStringLiteral("/gone/"), QStringLiteral("D:\\Music\\")}) {
    t.DestinationDir = root;
    // Refusal stands for the run as a whole, while Failures has an entry for each file that went
    // wrong.
    const TRenameReport refused = RenameWizard::Perform(again, RenameWizard::BuildPreview(again, t, {}), t, {}, {});
    EXPECT_FALSE(refused.Refusal.isEmpty()) << root.toStdString();
    EXPECT_FALSE(refused.Handled());
    EXPECT_FALSE(QFileInfo::exists(root));
  }
  EXPECT_TRUE(QFile::exists(moved));
}

TEST_F(RenameWizardTest, FailuresInTheMiddleOfADatabaseRun) {
  QTemporaryDir root;
  const QString a = Track(QStringLiteral("a.mp3"), {{"TPE1", "A"}, {"TIT2", "one"}});
  const QString b = Track(QStringLiteral("b.mp3"), {{"TPE1", "B"}, {"TIT2", "two"}});
  const QString c = Track(QStringLiteral("c.mp3"), {{"TPE1", "C"}, {"TIT2", "three"}});
  // The artist of b asks for a folder B, and a file of that name makes it impossible to create.
  writeFile(root.path() + QStringLiteral("/B"), "a file where a folder should go");
  const qint64 ia = Record(a), ib = Record(b), ic = Record(c);
  // The trigger comes after the three Record calls, since they set filename themselves and it
  // needs the id of c. From then on an update of that one record is aborted.
  module->Database().execute(
      QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF filename ON tblDetail WHEN OLD.id = %1 "
                     "BEGIN SELECT RAISE(ABORT, 'refused by the library'); END")
          .arg(ic));
  TToolFileList files;
  // The number beside each path is the record's id, by which the run finds the row to update.
  files.Add(a, int(ia));
  files.Add(b, int(ib));
  files.Add(c, int(ic));
  TRenameTemplate t = TitleOnly();
  t.UseFolderGen = true;
  t.Levels = {QStringLiteral("Artist")};
  t.DestinationDir = root.path() + u'/';
  TRenameTargets targets;
  targets.ViewKind = 2;
  // Perform gets the library here, so that it also updates the stored paths; the tests with empty
  // targets touch files only.
  targets.Library = module.get();
  const TRenameReport report = RenameWizard::Perform(files, RenameWizard::BuildPreview(files, t, {}), t, targets, {});
  const QString movedA = root.path() + QStringLiteral("/A/one.mp3");
  EXPECT_TRUE(report.Handled());
  EXPECT_TRUE(QFile::exists(movedA) && !QFile::exists(a));
  EXPECT_TRUE(QFile::exists(b));
  // The file of c may not stay at its new place once its record has refused the new name, or the
  // library would point at nothing.
  EXPECT_TRUE(QFile::exists(c) && !QFile::exists(root.path() + QStringLiteral("/C/three.mp3")));
  EXPECT_EQ(StoredPath(ia), movedA);
  EXPECT_EQ(StoredPath(ib), b);
  EXPECT_EQ(StoredPath(ic), c);
  EXPECT_EQ(std::vector<bool>({files.GetModified(0), files.GetModified(1), files.GetModified(2)}),
            std::vector<bool>({true, false, false}));
  const QString text = report.Text();
  EXPECT_TRUE(text.contains(b) && text.contains(c) && text.contains(QStringLiteral("refused by the library")))
      << text.toStdString();
}

TEST_F(RenameWizardTest, CancelStopsBetweenFiles) {
  const QString a = Track(QStringLiteral("a.mp3"), {{"TIT2", "n1"}});
  const QString b = Track(QStringLiteral("b.mp3"), {{"TIT2", "n2"}});
  TToolFileList files;
  files.Add(a, 1);
  files.Add(b, 2);
  QList<int> asked;
  // Asked before each file with its index; false at index 1 ends the run after the first file is
  // complete.
  const TRenameProgress stopAtSecond = [&](int index, int count, const QString&) {
    EXPECT_EQ(count, 2);
    asked << index;
    return index < 1;
  };
  bool cancelled = false;
  // The rows made before the stop are still returned, here one of two.
  EXPECT_EQ(RenameWizard::BuildPreview(files, TitleOnly(), stopAtSecond, &cancelled).size(), 1u);
  EXPECT_TRUE(cancelled);
  // Built again without a callback, so that both files have a row and it is Perform that stops.
  const auto rows = RenameWizard::BuildPreview(files, TitleOnly(), {});
  asked.clear();
  const TRenameReport report = RenameWizard::Perform(files, rows, TitleOnly(), {}, stopAtSecond);
  EXPECT_EQ(asked, (QList<int>{0, 1}));
  EXPECT_TRUE(report.Cancelled);
  EXPECT_TRUE(QFile::exists(music + QStringLiteral("/n1.mp3")));
  EXPECT_TRUE(QFile::exists(b));
}

TEST_F(RenameWizardTest, UnchangedAndEmptyNamesAreLeftAlone) {
  const QString same = Track(QStringLiteral("t.mp3"), {{"TIT2", "t"}});
  const QString untitled = Track(QStringLiteral("u.mp3"), {{"TPE1", "nobody"}});
  TToolFileList files;
  files.Add(same, 1);
  files.Add(untitled, 2);
  TRenameTemplate t = TitleOnly();
  // With this switch a file without a title has an empty new name, and its row is set to Leave.
  t.ExcludeEmptyFields = true;
  const auto rows = RenameWizard::BuildPreview(files, t, {});
  EXPECT_EQ(rows[1].Action, QStringLiteral("Leave"));
  const TRenameReport report = RenameWizard::Perform(files, rows, t, {}, {});
  // A file whose new name equals its current one counts neither as done nor as failed, and the
  // same holds for a file left alone.
  EXPECT_TRUE(report.Done.empty());
  EXPECT_TRUE(report.Failures.isEmpty());
  EXPECT_FALSE(files.GetModified(0));
  EXPECT_TRUE(QFile::exists(same) && QFile::exists(untitled));
}

}  // namespace

// A run over many files is reported as every message that lists files is: the first ten of
// each list and how many more, not a box taller than the screen.
TEST(RenameWizardReport, ListsTheFirstTenOfEachListAndHowManyMore) {
  TRenameReport report;
  // The numbers start at 0, so entry 9 is the tenth and last one shown; 16 - 10 leaves 6 unshown.
  for (int i = 0; i < 16; ++i)
    report.Done.push_back({QStringLiteral("/m/%1.mp3").arg(i), QStringLiteral("/m/new %1.mp3").arg(i)});
  // 14 - 10 gives the 4 at the end. The failures come last in the text, with no line break after
  // them.
  for (int i = 0; i < 14; ++i) report.Failures << QStringLiteral("/m/clash %1.mp3: %2").arg(i).arg(RenameWizard::ClashText);
  const QString text = report.Text();
  EXPECT_TRUE(text.contains(QStringLiteral("/m/9.mp3 -> /m/new 9.mp3\r... and 6 more\r"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("/m/10.mp3")));
  EXPECT_TRUE(text.contains(QStringLiteral("/m/clash 9.mp3")));
  EXPECT_FALSE(text.contains(QStringLiteral("/m/clash 10.mp3")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("\r... and 4 more"))) << text.toStdString();
}
