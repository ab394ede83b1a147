/*
 * Drives the playlist dialogs for import, adding and editing, and export of one or many lists by
 * setting their widgets and clicking their buttons. What follows is checked in the stored rows, in
 * the written files and in the messages shown. The fixtures share a data module, a temporary
 * folder and scripted message boxes: answers must be queued before the click that raises a
 * question, and the texts land in dialogs.shown, which loops clear between cases.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "playlists/AddPlaylistToolBaseFormUnit.h"
#include "playlists/ExportMultiplePlaylistsToolFormUnit.h"
#include "playlists/ExportPLSToolBaseFormUnit.h"
#include "playlists/ImportPLSToolBaseFormUnit.h"
#include "playback/M3UClassUnit.h"
#include "playback/PLSClassUnit.h"
#include "core/RegVantor.h"
#include "platform/database.h"
#include "support/qstring_print.h"
#include "tags/DateClass.h"
#include "playlist_manager_fixture.h"

namespace {

using platform::MsgButton;

class PlaylistDialogs : public PlaylistDatabase {
 protected:
  template <class Form>
  std::unique_ptr<Form> Create() {
    // Every call makes a new form, so no typed text or button state passes from one case to the
    // next.
    return TToolBaseForm::CreateTool<Form>(nullptr, module.get(), nullptr);
  }
};

TEST_F(PlaylistDialogs, ImportTitleComesFromTheFileAndMustBeNew) {
  module->InsertPlaylist("Rock", "", "");
  // An empty title is filled from the file's name, but a typed one is kept, even if it is only
  // blanks. Names are compared without regard to case, so "rock" and "ROCK" both clash with the
  // stored "Rock". OK also needs a file, as the last case shows.
  struct Case {
    const char* title;  // typed before the file is chosen
    const char* file;
    const char* expectedTitle;
    bool ok;
  } cases[] = {
      {"", "/lists/Party.m3u", "Party", true},
      {"", "/lists/rock.pls", "rock", false},  // "Rock" exists
      {"ROCK", "/lists/x.bpl", "ROCK", false},
      {"  ", "/lists/x.m3u", "  ", false},
      {"Mine", "/lists/Party.m3u", "Mine", true},
      {"Mine", "", "Mine", false},
  };
  for (const Case& c : cases) {
    auto form = Create<TImportPLSToolBaseForm>();
    form->TitleComboBox->setEditText(c.title);
    // The last case never calls SetPlaylistFile, so its form has a valid title and no file.
    if (*c.file) form->SetPlaylistFile(c.file);
    EXPECT_EQ(form->TitleComboBox->currentText(), c.expectedTitle) << c.file;
    EXPECT_EQ(form->OKButton->isEnabled(), c.ok) << c.title << " " << c.file;
  }
}

TEST_F(PlaylistDialogs, ImportCreatesTheRowWithBoundTextsAndToday) {
  const QString hostile = "a'); DROP TABLE tblPlaylists;--";
  auto form = Create<TImportPLSToolBaseForm>();
  // The test writes no file at this path; only the row made from its name is looked at.
  form->SetPlaylistFile("/lists/O'Brien.m3u");
  form->CommentEdit->setText(hostile);
  form->PictureEdit->setText("/pics/it's.jpg");
  form->OKButton->click();

  EXPECT_EQ(form->result(), QDialog::Accepted);
  const QJsonObject row = StoredRow("O'Brien");
  EXPECT_EQ(row["id"].toInt(), form->NewPlaylistID());
  EXPECT_EQ(row["comment"].toString(), hostile);
  EXPECT_EQ(row["picture"].toString(), "/pics/it's.jpg");
  EXPECT_EQ(row["created"].toInt(), TDateClass::GetTodayInt());
  EXPECT_NE(module->FindPlaylist(form->NewPlaylistID()), nullptr);
}

// The name and the comment are capped at their columns' sizes as they are typed; a picture's
// path is not cut (it would name another file): one longer than its column is refused with a
// word, the dialog staying open, and one that fits is stored whole.
TEST_F(PlaylistDialogs, AddDialogCapsNameAndCommentRefusesAPictureTooLongAndWritesOrEdits) {
  auto form = Create<TAddPlaylistToolBaseForm>();
  // Mode 1 adds a new playlist; mode 0, used further down, edits the one given by SetID.
  form->SetMode(1);
  EXPECT_FALSE(form->OKButton->isEnabled());
  form->TitleComboBox->setEditText(QString(70, 'n'));
  form->CommentEdit->setText(QString(70, 'c'));
  // 300 characters are over the picture column's 255, and the box keeps them all; the refusal
  // comes only on OK.
  form->FilenameEdit->setText(QString(300, 'p'));
  EXPECT_EQ(form->FilenameEdit->text(), QString(300, 'p'));
  ASSERT_TRUE(form->OKButton->isEnabled());
  form->OKButton->click();
  EXPECT_NE(form->result(), QDialog::Accepted);
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains("has 300 characters")) << qPrintable(dialogs.shown[0]);
  // The one playlist is the one the database starts with, so the refused OK added nothing.
  EXPECT_EQ(module->GetPlaylistCount(), 1);
  form->FilenameEdit->setText(QString(255, 'p'));
  form->OKButton->click();
  ASSERT_EQ(form->result(), QDialog::Accepted);
  // The 70 typed characters were cut to 64, so the row is found under the short name.
  const QJsonObject row = StoredRow(QString(64, 'n'));
  EXPECT_EQ(row["id"].toInt(), form->AddedPlaylistID());
  EXPECT_EQ(row["comment"].toString(), QString(64, 'c'));
  EXPECT_EQ(row["picture"].toString(), QString(255, 'p'));

  auto edit = Create<TAddPlaylistToolBaseForm>();
  edit->SetMode(0);
  edit->SetID(form->AddedPlaylistID());
  edit->TitleComboBox->setEditText("Renamed");
  edit->CommentEdit->setText("O'Brien");
  edit->OKButton->click();
  EXPECT_EQ(StoredRow("Renamed")["comment"].toString(), "O'Brien");
  // The edit must reach the playlist object the module holds as well as the stored row checked
  // above.
  EXPECT_EQ(module->FindPlaylist(form->AddedPlaylistID())->DisplayName, "Renamed");
}

TEST_F(PlaylistDialogs, ARefusedWriteIsReportedAndTheDialogStaysOpen) {
  // The trigger makes SQLite abort each insert into this table, so the dialog meets a real
  // database error.
  module->Database().execute("CREATE TRIGGER refuse BEFORE INSERT ON tblPlaylists BEGIN SELECT RAISE(ABORT, 'full'); END");
  auto form = Create<TAddPlaylistToolBaseForm>();
  form->SetMode(1);
  form->TitleComboBox->setEditText("New");
  form->OKButton->click();
  EXPECT_EQ(form->result(), QDialog::Rejected);  // not closed with OK
  EXPECT_EQ(form->AddedPlaylistID(), -1);
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains("could not be created")) << qPrintable(dialogs.shown[0]);
  EXPECT_EQ(module->GetPlaylistCount(), 1);
}

TEST_F(PlaylistDialogs, ExportOverwriteQuestion) {
  const QString existing = folder.write("out/List.M3U", "old");
  struct Case {
    MsgButton answer;
    int result;  // -1: still open
  } cases[] = {{MsgButton::Cancel, -1}, {MsgButton::No, QDialog::Rejected}, {MsgButton::Yes, QDialog::Accepted}};
  for (const Case& c : cases) {
    TExportPLSToolBaseForm form;
    TExportPlaylistOptions options;
    options.Folder = folder.path("out");
    options.FileName = "List";
    form.SetOptions(options);
    // Rejected is 0 and Accepted is 1, so -1 left in place shows that the dialog was not closed.
    // Without it an open dialog would look like one closed with No, since 0 is also where a
    // QDialog starts.
    form.setResult(-1);
    dialogs.answers = {c.answer};
    dialogs.shown.clear();
    form.btnOK->click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith(existing + "\ralready exists.")) << qPrintable(dialogs.shown[0]);
    EXPECT_EQ(form.result(), c.result);
    // The box keeps the bare name; the extension is added only to the target path.
    EXPECT_EQ(form.FilenameEdit->text(), "List");
  }
}

TEST_F(PlaylistDialogs, ExportOKNeedsAFolderAndOneFileName) {
  // The name must be a single entry in the folder: "../List" would lead out of it and ".." is the
  // parent itself. The folder must be given and must exist.
  struct Case {
    QString folder, name;
    bool ok;
  } cases[] = {
      {folder.root(), "List", true},    {folder.root(), "", false},      {folder.root(), "../List", false},
      {folder.root(), "..", false},     {"", "List", false},             {folder.path("missing"), "List", false},
  };
  for (const Case& c : cases) {
    TExportPLSToolBaseForm form;
    TExportPlaylistOptions options;
    options.Folder = c.folder;
    options.FileName = c.name;
    form.SetOptions(options);
    EXPECT_EQ(form.btnOK->isEnabled(), c.ok) << qPrintable(c.folder) << " " << qPrintable(c.name);
    if (c.ok) {
      EXPECT_EQ(form.GetFileName(), folder.root() + "/List.M3U");
    }
  }
}

// A folder typed into the folder box counts on OK, Enter or not; one that does not exist
// keeps the dialog open with a message, and nothing lands in the folder shown before.
TEST_F(PlaylistDialogs, ExportTakesTheTypedFolderOrSaysItIsMissing) {
  QDir().mkpath(folder.path("out/sub"));
  struct Case {
    QString typed;
    QString target;  // empty: the dialog stays open with a message
  } cases[] = {
      {folder.path("out"), folder.path("out/List.M3U")},
      {folder.path("out") + "/", folder.path("out/List.M3U")},
      {"out/sub", folder.path("out/sub/List.M3U")},  // inside the folder shown
      {folder.path("no such folder"), ""},
  };
  for (const Case& c : cases) {
    TExportPLSToolBaseForm form;
    TExportPlaylistOptions options;
    // The folder shown is the root, so the typed "out/sub" is taken from there and gives
    // out/sub/List.M3U below it.
    options.Folder = folder.root();
    options.FileName = "List";
    form.SetOptions(options);
    form.setResult(-1);
    form.FolderEdit->setText(c.typed);  // typed, no Enter
    dialogs.shown.clear();
    form.btnOK->click();
    if (c.target.isEmpty()) {
      EXPECT_EQ(form.result(), -1) << qPrintable(c.typed);
      ASSERT_EQ(dialogs.shown.size(), 1);
      // The message has to name the folder as it was typed, so the user can see what was wrong.
      EXPECT_TRUE(dialogs.shown[0].contains(c.typed)) << qPrintable(dialogs.shown[0]);
    } else {
      EXPECT_EQ(form.result(), QDialog::Accepted) << qPrintable(c.typed);
      EXPECT_EQ(form.GetOptions().TargetFileName, c.target);
      EXPECT_TRUE(dialogs.shown.isEmpty());
    }
  }
}

// Exporting a list with one row selected says so and offers every row; through the
// standard data module's export as the main window runs it.
TEST_F(PlaylistDialogs, ExportOfAPartlySelectedListSaysSoAndCanTakeEveryRow) {
  FakeList list;
  for (const char* name : {"a.ogg", "b.mp3", "c.mp3"}) list.files.push_back({folder.write(name, "x"), name, 60});
  list.selected = 1;
  TExportPLSDialogRunner runner(nullptr);
  module->ExportPlaylistDialog = &runner;
  // The dialog opens in the folder last exported to, which is why mix.PLS is later read from the
  // root.
  module->RegVantor->SetPlaylistExportLastPath(folder.root());
  for (bool whole : {false, true}) {
    QString said;
    bool offered = false;
    // ExportPlaylist does not return until the dialog closes, so the clicks are queued beforehand
    // and run inside the dialog's own event loop. An ASSERT in the lambda ends only the lambda.
    QTimer::singleShot(0, [&] {
      TExportPLSToolBaseForm* form = TExportPLSToolBaseForm::Instance();
      ASSERT_NE(form, nullptr);
      said = form->SelectionLabel->text();
      offered = form->WholeListCheckBox->isVisible();
      form->WholeListCheckBox->setChecked(whole);
      form->TypeComboBox->setCurrentText("PLS");
      form->btnOK->click();
    });
    ASSERT_TRUE(module->ExportPlaylist(list, "mix"));
    EXPECT_EQ(said, "Only the selected row of 3 is exported.");
    EXPECT_TRUE(offered);
    TPLSClass back;
    ASSERT_TRUE(back.LoadFromFile(folder.path("mix.PLS")));
    // One entry when the box is left unticked, all three when it is ticked.
    EXPECT_EQ(back.Entries.size(), whole ? 3u : 1u);
    // The first run finds no mix.PLS and asks nothing; the second finds the file the first one
    // left.
    dialogs.answers = {MsgButton::Yes};  // the next run replaces the file
  }
  // Every row selected: nothing to say.
  list.selected = 3;
  // Starts as true so that the check below also fails if the lambda never gets to look at the
  // form.
  bool shown = true;
  QTimer::singleShot(0, [&] {
    TExportPLSToolBaseForm* form = TExportPLSToolBaseForm::Instance();
    ASSERT_NE(form, nullptr);
    shown = form->SelectionLabel->isVisible() || form->WholeListCheckBox->isVisible();
    form->Cancel->click();
  });
  EXPECT_FALSE(module->ExportPlaylist(list, "mix"));
  EXPECT_FALSE(shown);
  // The runner is a local of this test and the module outlives it, so the module must not keep its
  // address.
  module->ExportPlaylistDialog = nullptr;
}

TEST_F(PlaylistDialogs, ExportViewMatchesExtensionsWithoutRegardToCase) {
  TExportPLSToolBaseForm form;
  // A name needs a dot before its extension, so plain "m3u" is hidden. A folder is shown whatever
  // the type, or the user could not walk into it.
  struct Case {
    const char* type;
    const char* name;
    bool folderEntry;
    bool shown;
  } cases[] = {
      {"M3U", "a.m3u", false, true},  {"M3U", "B.M3U", false, true},   {"M3U", "c.pls", false, false},
      {"M3U", "m3u", false, false},   {"PLS", "x.Pls", false, true},   {"BPL", "a.m3u", false, false},
      {"BPL", "sub", true, true},
  };
  for (const Case& c : cases) {
    form.TypeComboBox->setCurrentText(c.type);
    EXPECT_EQ(form.FileViewShows(c.name, c.folderEntry), c.shown) << c.type << " " << c.name;
  }
  form.TypeComboBox->setCurrentText("BPL");
  // The choice of relative paths is not offered for BPL.
  EXPECT_FALSE(form.RelativePathCheckBox->isEnabled());
}

TEST_F(PlaylistDialogs, ExportedPlaylistWithPictureKeepsItsHeaderLine) {
  TPlaylistEx* playlist = module->FindPlaylist(module->InsertPlaylist("Cover/Art", "", "/pics/cover.jpg"));
  const QString song = folder.write("music/a.mp3", "x");
  playlist->Add(song, 61);
  // Takes the place of the dialog: it notes the name offered and fills in the options a user would
  // choose. Inside it, folder means its own member, not the fixture's temporary folder.
  struct ScriptedExport : IExportPlaylistDialog {
    QString folder, offered;
    bool Execute(TExportPlaylistOptions& Options) override {
      offered = Options.FileName;
      Options.Format = TExportPlaylistOptions::M3U;
      // The picture must come back from the file even with the extended lines turned off.
      Options.Extended = false;
      Options.Folder = folder;
      // The folder must end in a slash, as "out/" does, since the name is simply appended to it.
      Options.TargetFileName = folder + Options.FileName + ".M3U";
      return true;
    }
  } dialog;
  dialog.folder = folder.path("out/");
  // The export is given a folder that already exists, so the test makes it first.
  QDir().mkpath(dialog.folder);

  ASSERT_TRUE(ExportStoredPlaylist(*module, *playlist, dialog));

  EXPECT_EQ(dialog.offered, "Cover_Art");  // one name in the folder
  TM3UClass reader;
  ASSERT_TRUE(reader.LoadFromFile(dialog.folder + "Cover_Art.M3U")) << qPrintable(reader.ErrorText());
  EXPECT_EQ(reader.PictureFile, "/pics/cover.jpg");
  EXPECT_EQ(pathsOf(reader), QStringList{song});
  EXPECT_EQ(module->RegVantor->GetPlaylistExportLastPath(), dialog.folder);
}

// Adds four playlists whose names are awkward as file names, with one song each. The song's file
// name and its length both come from the playlist's ID, so an entry that lands in the wrong file
// is noticed. The songs list follows the order of the playlists, and the tests match the two by
// index.
class MultipleExport : public PlaylistDialogs {
 protected:
  void SetUp() override {
    PlaylistDialogs::SetUp();
    // With the default playlist gone, index 0 is "A/B" and the four names below are all there is
    // to export.
    module->DeletePlaylist(module->DefaultPlaylistID);
    for (const char* name : {"A/B", "..", "A_B", "Last"}) {
      TPlaylistEx* playlist = module->FindPlaylist(module->InsertPlaylist(name, "", ""));
      playlist->Add(folder.write(QString("music/%1.mp3").arg(playlist->ID), "x"), 100 + playlist->ID);
      songs << playlist->GetItem(0)->FileName;
    }
    out = folder.path("out/");
    QDir().mkpath(out);
  }
  std::unique_ptr<TExportMultiplePlaylistsToolForm> Form(const char* Format) {
    auto form = Create<TExportMultiplePlaylistsToolForm>();
    form->FormatComboBox->setCurrentText(Format);
    form->DestinationEdit->setText(out);
    return form;
  }
  QStringList songs;
  QString out;
};

TEST_F(MultipleExport, EachNameBecomesOneSafeFileAndNoFileTakesTwoPlaylists) {
  auto form = Form("PLS");
  ASSERT_TRUE(form->OKButton->isEnabled());
  const QStringList written = form->ExportTicked();
  // A slash becomes "_", so "A/B" takes A_B, and ".." becomes "_". The third playlist is really
  // named "A_B", finds that name taken by this same run and gets "(1)".
  const QStringList expected{out + "A_B.PLS", out + "_.PLS", out + "A_B(1).PLS", out + "Last.PLS"};
  ASSERT_EQ(written, expected);

  // python's configparser reads each file: its one entry, titled as "Playlist Export Format"
  // asks; the file has no tags and the entry no title of its own, so the title is empty.
  for (int i = 0; i < expected.size(); ++i) {
    // Interpolation is off because configparser would otherwise treat a % in a path as a reference
    // to another value.
    const PeerResult py = runPython(R"(
import configparser, sys
cp = configparser.ConfigParser(interpolation=None, delimiters=('=',))
cp.read(sys.argv[1], encoding='utf-8')
s = cp['playlist']
print(s['NumberOfEntries'], s['File1'], s['Title1'], s['Length1'], sep='|')
)",
                                    {expected[i]});
    ASSERT_TRUE(py.ran) << "python3 is needed (scripts/setup.sh installs it)";
    ASSERT_EQ(py.exitCode, 0) << qPrintable(py.err);
    const QStringList fields = py.out.trimmed().split('|');
    // The empty title still counts as a field, since split keeps empty parts.
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[0], "1");
    EXPECT_EQ(fields[1], songs[i]);
    EXPECT_EQ(fields[2], "");
    EXPECT_EQ(fields[3].toInt(), module->FindPlaylist(module->GetPlaylist(i)->ID)->GetItem(0)->Length);
  }
}

TEST_F(MultipleExport, M3UFilesReadBackWithTheirPaths) {
  auto form = Form("M3U");
  form->SelectAll(false);
  EXPECT_FALSE(form->OKButton->isEnabled());
  // Item 1 is the second playlist, so its song is songs[1] and its file is "_.M3U".
  form->PlaylistsCheckListBox->item(1)->setCheckState(Qt::Checked);  // ".."
  ASSERT_TRUE(form->OKButton->isEnabled());
  form->OKButton->click();
  EXPECT_EQ(form->result(), QDialog::Accepted);
  TM3UClass reader;
  ASSERT_TRUE(reader.LoadFromFile(out + "_.M3U")) << qPrintable(reader.ErrorText());
  EXPECT_EQ(pathsOf(reader), QStringList{songs[1]});
  EXPECT_TRUE(QString::fromUtf8(folder.read("out/_.M3U")).contains("#EXTINF:")) ;
  // The three playlists left unticked must leave no file behind.
  EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{"_.M3U"});
}

TEST_F(MultipleExport, AnExistingFileIsReplacedOnlyAfterYes) {
  // Yes writes over "_.BPL", and No keeps it and takes the next free name, "_(1).BPL". Cancel ends
  // the whole run, but A_B.BPL, written before the question came up, stays.
  struct Case {
    MsgButton answer;
    QStringList written;   // names in the folder's order of writing
    QByteArray oldFile;    // what "_.BPL" holds afterwards, empty when replaced
  } cases[] = {
      {MsgButton::Yes, {"A_B.BPL", "_.BPL", "A_B(1).BPL", "Last.BPL"}, ""},
      {MsgButton::No, {"A_B.BPL", "_(1).BPL", "A_B(1).BPL", "Last.BPL"}, "old"},
      {MsgButton::Cancel, {"A_B.BPL"}, "old"},
  };
  for (const Case& c : cases) {
    // Files left by the case before would raise further questions, and only one answer is queued.
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    folder.write("out/_.BPL", "old");
    dialogs.answers = {c.answer};
    dialogs.shown.clear();
    QStringList written = Form("BPL")->ExportTicked();
    for (QString& file : written) file = QFileInfo(file).fileName();
    EXPECT_EQ(written, c.written);
    // Only a file that was there before the run is asked about; the clash between "A/B" and "A_B"
    // is settled by a number without a question.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith(out + "_.BPL\ralready exists."));
    // An empty oldFile means replaced: the test asks only that the old text is gone, not what the
    // new file holds.
    if (c.oldFile.isEmpty())
      EXPECT_NE(folder.read("out/_.BPL"), "old");
    else
      EXPECT_EQ(folder.read("out/_.BPL"), c.oldFile);
  }
}

}  // namespace
