// The add-audio-CD assistant on a generated CD image: the disc's rows, the rules of Finish,
// a CDDB look-up against the stub server, the volume in the library file as the sqlite3
// shell reads it, and the command that opens the assistant.
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "online/DiscEditorScript.h"
#include "controls/KZRStringGrid.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "library/AddToDatabaseWizardPages.h"
#include "core/library_fixture.h"
#include "library/AddAudioCDAdjustFrame.h"
#include "library/AddAudioCDBaseFormUnit.h"
#include "library/AddAudioCDLookup.h"
#include "library/AddAudioCDWelcomeFrame.h"
#include "online/CDDBHandlerUnit.h"
#include "support/cd_image.h"
#include "support/fake_main_form.h"
#include "support/qstring_print.h"
#include "support/screenshot.h"
#include "support/stub_http_server.h"

namespace {

using C = TCDDBTrackItem;

// Twelve tracks of 3:11 to 3:22; libdiscid gives this disc the id 0xbb09360c, whose top
// bit is set, so the library stores it as a negative number.
QList<int> TwelveTracks() {
  // The sum binds tighter than the stream operator, so each pass appends 190 + t, from 191 for
  // track 1 to 202 for track 12. Every length differs, which lets a test notice swapped or shifted
  // tracks.
  QList<int> seconds;
  for (int t = 1; t <= 12; ++t) seconds << 190 + t;
  return seconds;
}
// The parts of the id follow from the lengths: the last byte 0x0c is the 12 tracks, the middle
// 0x0936 is their sum of 2358 seconds, and 0xbb is 187, the digit sum of the track start times in
// seconds, the first being 2. Changing TwelveTracks() therefore changes this constant and all the
// texts that spell the id out.
constexpr quint32 kDiscId = 0xbb09360c;
// The same 32 bits read as a signed number: 3137943052 - 4294967296 = -1157024244.
const QString kStoredDiscId = QStringLiteral("-1157024244");

QByteArray TwelveTrackEntry() {
  // The id here must be the one the stub's query answer and read command name, since the entry is
  // served for that disc.
  QByteArray x = "# xmcd\n#\nDISCID=bb09360c\nDTITLE=Artist / Album\nDYEAR=2003\nDGENRE=Rock\n";
  // The keys count from 0 and the titles from 1, so TTITLE0 is "Song 1" and TTITLE11 is "Song 12".
  for (int t = 0; t < 12; ++t) x += "TTITLE" + QByteArray::number(t) + "=Song " + QByteArray::number(t + 1) + "\n";
  return x;
}

// The CDDB command of a request ("cddb query ..."), decoded.
QString CddbCommand(const QByteArray& target) {
  // Without a '?' indexOf gives -1, so mid(0) keeps the whole target and the search below simply
  // runs over that.
  QByteArray query = target.mid(target.indexOf('?') + 1);
  // The plus signs become blanks before the percent decoding; the other way round, a plus sent as
  // %2B would be turned into a blank too.
  for (const QByteArray& pair : query.split('&'))
    if (pair.startsWith("cmd=")) return QUrl::fromPercentEncoding(QByteArray(pair.mid(4)).replace('+', ' '));
  // A request with no cmd parameter yields an empty command, which the stub server answers with
  // its 401 line.
  return {};
}

// Fixture for the assistant: a data module with one library of each kind, a silent CD image, and a
// stub CDDB server that logs each command and answers it. Tests steer it by changing queryAnswer
// or replacing the handler, and choose the server through the stored preference.
class AddAudioCD : public LibraryDatabase {
 protected:
  void SetUp() override {
    LibraryDatabase::SetUp();
    module = Start();
    cds = module->AddAudioCDLibrary("CDs");
    fileLibrary = module->AddAudioFileLibrary("Files");
    image = WriteSilentCdImage(dir.path(), TwelveTracks());
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a disc
    // image.
    ASSERT_FALSE(image.isEmpty());
    // The handler reads queryAnswer when a request arrives, so a test may change the answer after
    // SetUp and between look-ups.
    server.handler = [this](const StubHttpServer::Request& r) {
      const QString cmd = CddbCommand(r.target);
      // Logged before the answer is chosen, so refused commands are in the list as well.
      commands << cmd;
      StubHttpServer::Response answer;
      answer.headers = {{"Content-Type", "text/plain; charset=UTF-8"}};
      if (cmd.startsWith(QLatin1String("cddb query")))
        answer.body = queryAnswer;
      else if (cmd == QLatin1String("cddb read rock bb09360c"))
        answer.body = "210 rock bb09360c CD database entry follows\r\n" + TwelveTrackEntry() + ".\r\n";
      else
        answer.body = "401 No such CD entry in database.\r\n";
      return answer;
    };
  }

  // ASSERT_TRUE needs a void function and returns from this helper only; the calling test runs on
  // after a failure here.
  void SetCddbServer(const QString& url) {
    ASSERT_TRUE(reg.setValue(Key(QStringLiteral("Preferences")), QStringLiteral("CDDB Server"),
                             platform::RegValue::string(url)));
  }

  // The constructor already reads the disc, so ReadFailed() and the rows can be checked without
  // showing the form. The module is passed as a plain pointer and stays owned by the fixture.
  std::unique_ptr<TAddAudioCDBaseForm> Wizard(const QString& device) {
    return std::make_unique<TAddAudioCDBaseForm>(nullptr, module.get(), device);
  }

  // Goes by the grid's own rows, which leave the captions out: twelve texts for the twelve tracks,
  // where GridRows() gives thirteen lists.
  static QStringList Column(TAddAudioCDAdjustFrame* page, int column) {
    QStringList texts;
    for (int r = 0; r < page->KZRStringGrid->rowCount(); ++r) texts << page->CellText(r, column);
    return texts;
  }

  // Holds the generated image and the broken cue sheet; the folder is removed with the fixture.
  QTemporaryDir dir;
  std::unique_ptr<TVantorDataModule> module;
  qint64 cds = 0, fileLibrary = 0;
  QString image;
  StubHttpServer server;
  // Code 200 is CDDB's single exact match. The category and id in it are what the handler expects
  // back in the "cddb read" command.
  QByteArray queryAnswer = "200 rock bb09360c Artist / Album\r\n";
  QStringList commands;
};

}  // namespace

TEST_F(AddAudioCD, ReadsOneRowPerTrackWithItsLengthAndTheDiscId) {
  auto wizard = Wizard(image);
  ASSERT_FALSE(wizard->ReadFailed());
  TAddAudioCDAdjustFrame* page = wizard->AddAudioCDAdjustFrame1;
  // GridRows() puts the captions first, so rows[0] is compared with the caption list and the
  // tracks start at index 1.
  const QList<QStringList> rows = page->GridRows();
  ASSERT_EQ(rows.size(), 13) << "the captions and one row per track";
  EXPECT_EQ(rows[0], TCDDBHandler::ColumnCaptions().split(u','));
  QStringList tracks;
  // Padded to two digits with zeros: "01/12" up to "12/12".
  for (int t = 1; t <= 12; ++t) tracks << QStringLiteral("%1/12").arg(t, 2, 10, QLatin1Char('0'));
  EXPECT_EQ(Column(page, C::Track), tracks);
  EXPECT_EQ(Column(page, C::RelYear), QStringList(12, QString())) << "no year until the user or CDDB gives one";
  EXPECT_EQ(wizard->TrackLengths(), TwelveTracks());
  EXPECT_EQ(wizard->CDID(), kDiscId);
  EXPECT_TRUE(dialogs.shown.isEmpty());

  // A removed disc empties the page; the refresh reads the disc again.
  wizard->MediaRemoved();
  // The rows and the lengths must go together; lengths left behind would still describe the
  // removed disc.
  EXPECT_EQ(page->KZRStringGrid->rowCount(), 0);
  EXPECT_TRUE(wizard->TrackLengths().isEmpty());
  // The image file has not changed, so the second read must give the same thirteen lists and the
  // same lengths as the first.
  page->RefreshButton->click();
  EXPECT_EQ(page->GridRows().size(), 13);
  EXPECT_EQ(wizard->TrackLengths(), TwelveTracks());
}

TEST_F(AddAudioCD, AnUnreadableDiscIsReportedAndTheAssistantIsNotShown) {
  QFile bad(dir.path() + QStringLiteral("/bad.cue"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("this is no cue sheet\n");
  bad.close();
  const QString message = QStringLiteral(
      "Errors occurred when reading the CD-R disc.\rPlease verify that a valid Audio CD is inserted\rand try again.");
  // Two ways to fail, a file that exists but is no cue sheet and a file that does not exist; both
  // must end in the same single message.
  for (const QString& device : {bad.fileName(), dir.path() + QStringLiteral("/missing.cue")}) {
    // The list of shown dialogs grows through the whole test, so it is emptied for each device to
    // let the check below expect exactly one.
    dialogs.shown.clear();
    auto wizard = Wizard(device);
    EXPECT_TRUE(wizard->ReadFailed()) << device.toStdString();
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(dialogs.shown, QStringList{message}) << device.toStdString();
    EXPECT_EQ(wizard->AddAudioCDAdjustFrame1->KZRStringGrid->rowCount(), 0);
  }
}

TEST_F(AddAudioCD, FinishNeedsALibraryOfAudioCDsAndAVolumeName) {
  auto wizard = Wizard(image);
  wizard->show();
  TAddAudioCDAdjustFrame* page = wizard->AddAudioCDAdjustFrame1;
  EXPECT_EQ(wizard->Page(), 0);
  EXPECT_FALSE(wizard->BackButton->isEnabled());
  wizard->NextButton->click();
  ASSERT_EQ(wizard->Page(), 1);
  EXPECT_EQ(wizard->NextButton->text(), QStringLiteral("&Finish"));
  EXPECT_TRUE(wizard->BackButton->isEnabled());

  const QString noLibrary = QStringLiteral("You will need to select a Library. Select it by pressing the button below.");
  const QString noName = QStringLiteral("You will need to select a name for the Volume that will be created.");
  // The steps build on one another: each starts from the library, name and disc the steps before
  // it left, so their order matters. The label asks for a library first, so a name alone still
  // shows the library text. It does not speak of the disc: after the removal only the button
  // changes.
  const struct {
    const char* step;
    std::function<void()> act;
    bool finish;
    QString label;
  } steps[] = {
      {"nothing chosen", [] {}, false, noLibrary},
      {"a name alone", [&] { page->VolumeNameEdit->setText("Rock"); }, false, noLibrary},
      {"a file library preselected", [&] { page->SetLibrary(fileLibrary); }, false, noLibrary},
      {"the chooser cancelled",
       [&] {
         // The answer the library chooser will give; -1 stands for cancelling it and must leave
         // the page without a library.
         chosenLibrary = -1;
         page->SelectLibraryButton->click();
       },
       false, noLibrary},
      {"a library of audio CDs chosen",
       [&] {
         chosenLibrary = cds;
         page->SelectLibraryButton->click();
       },
       true, QStringLiteral("The Audio-CD will be added to Library \"CDs\" as a new Volume named \"Rock\"")},
      {"the name cleared", [&] { page->VolumeNameEdit->clear(); }, false, noName},
      {"a name of blanks", [&] { page->VolumeNameEdit->setText("   "); }, false, noName},
      {"a name again", [&] { page->VolumeNameEdit->setText("Pop"); }, true,
       QStringLiteral("The Audio-CD will be added to Library \"CDs\" as a new Volume named \"Pop\"")},
      {"the disc removed", [&] { wizard->MediaRemoved(); }, false,
       QStringLiteral("The Audio-CD will be added to Library \"CDs\" as a new Volume named \"Pop\"")},
      {"the disc inserted", [&] { wizard->MediaInserted(); }, true,
       QStringLiteral("The Audio-CD will be added to Library \"CDs\" as a new Volume named \"Pop\"")},
  };
  for (const auto& s : steps) {
    // The button and the label are read directly after the action, so both must be up to date by
    // the time it returns.
    s.act();
    EXPECT_EQ(wizard->NextButton->isEnabled(), s.finish) << s.step;
    EXPECT_EQ(page->SelectedLibLabel->text(), s.label) << s.step;
  }
  // The chooser offers the libraries of audio CDs.
  ASSERT_FALSE(chooserCalls.isEmpty());
  // The first recorded call is the cancelled one; the assertion above keeps first() from being
  // called on an empty list.
  EXPECT_TRUE(chooserCalls.first().startsWith(QLatin1String("1:"))) << chooserCalls.first().toStdString();

  wizard->BackButton->click();
  EXPECT_EQ(wizard->Page(), 0);
  EXPECT_EQ(wizard->NextButton->text(), QStringLiteral("&Next >"));
  EXPECT_TRUE(wizard->NextButton->isEnabled());
}

TEST_F(AddAudioCD, ACDDBMatchNamesTheVolumeFillsTheRowsAndTheVolumeIsStored) {
  SetCddbServer(server.base() + QStringLiteral("/~cddb/cddb.cgi"));
  auto wizard = Wizard(image);
  // Preselected before the page is reached, so that the name found by CDDB is all that Finish
  // still lacks.
  wizard->SetLibraryID(cds);
  wizard->show();
  wizard->NextButton->click();
  TAddAudioCDAdjustFrame* page = wizard->AddAudioCDAdjustFrame1;
  page->FindAlbumButton->click();
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(" | ").toStdString();
  ASSERT_FALSE(commands.isEmpty());
  // The query carries the id, the track count and then the track offsets at 75 frames a second.
  // The first track starts at 150, two seconds in, and the second at 150 + 191 * 75 = 14475.
  EXPECT_TRUE(commands[0].startsWith(QLatin1String("cddb query bb09360c 12 150 14475 "))) << commands[0].toStdString();
  // The answer's "Artist / Album" becomes a volume name with a dash, and the queries on the
  // library file below look for that form.
  EXPECT_EQ(page->VolumeNameEdit->text(), QStringLiteral("Artist - Album"));
  QStringList titles;
  for (int t = 1; t <= 12; ++t) titles << QStringLiteral("Song %1").arg(t);
  EXPECT_EQ(Column(page, C::Title), titles);
  EXPECT_EQ(Column(page, C::Artist), QStringList(12, QStringLiteral("Artist")));
  EXPECT_EQ(Column(page, C::Album), QStringList(12, QStringLiteral("Album")));
  EXPECT_EQ(Column(page, C::RelYear), QStringList(12, QStringLiteral("2003")));
  // Row 4 is the fifth track; the look-up fills in the texts but leaves the track numbers as read
  // from the disc.
  EXPECT_EQ(page->CellText(4, C::Track), QStringLiteral("05/12"));
  EXPECT_TRUE(wizard->NextButton->isEnabled()) << "the preselected library and the found name";

  // "Apply To Column" copies the selected cell down its column.
  page->SetCellText(3, C::Composer, QStringLiteral("Someone"));
  // The button works from the current cell, so the cell must be selected after its text is set.
  // Starting from row 3 shows that the rows above are filled as well as those below.
  page->KZRStringGrid->setCurrentCell(3, C::Composer);
  page->ApplyToColumnButton->click();
  EXPECT_EQ(Column(page, C::Composer), QStringList(12, QStringLiteral("Someone")));
  // On this page the same button is Finish, so this click stores the volume.
  wizard->NextButton->click();
  EXPECT_TRUE(wizard->Done());
  EXPECT_EQ(wizard->result(), int(QDialog::Accepted));
  EXPECT_EQ(wizard->AddToDatabaseFinilizeFrame1->StatusLabel->text(),
            QStringLiteral("Commiting database changes. Please wait."));
  // The data module is destroyed before the sqlite3 shell opens the file, so the checks see what
  // was really written.
  module.reset();  // the file as another program finds it

  const QString volume = QStringLiteral("SELECT alias_id FROM tblAliases WHERE DisplayName = 'Artist - Album'");
  // The shell separates columns with '|', hence the library's id and the signed disc id joined
  // that way.
  EXPECT_EQ(Shell(DatabasePath(), QStringLiteral("SELECT collection_id, CDID FROM tblAliases "
                                                 "WHERE DisplayName = 'Artist - Album';")),
            QStringLiteral("%1|%2").arg(cds).arg(kStoredDiscId));
  // The inner query sorts by id so that the joined lengths and titles come out in track order: 191
  // for "Song 1" through 202 for "Song 12".
  EXPECT_EQ(Shell(DatabasePath(), "SELECT count(*), group_concat(songlength, ','), group_concat(title, ',') FROM "
                                  "(SELECT songlength, title FROM tblDetail WHERE alias_id = (" + volume +
                                      ") ORDER BY id);"),
            QStringLiteral("12|191,192,193,194,195,196,197,198,199,200,201,202|") + titles.join(u','));
  // DISTINCT leaves a single line only if all twelve tracks were stored with the same composer.
  EXPECT_EQ(Shell(DatabasePath(), "SELECT DISTINCT composer FROM tblDetail WHERE alias_id = (" + volume + ");"),
            QStringLiteral("Someone"));
}

TEST_F(AddAudioCD, AFailedLookUpIsReportedAndLeavesThePageAlone) {
  const QString noMatch = TAddAudioCDLookup::ResultText(TCDDBHandler::crNoMatchCD);
  const struct {
    const char* name;
    bool server;
    QByteArray answer;
    QString message;  // the last one shown
  } cases[] = {
      {"no server set", false, {}, TCDDBHandler::NotReadyText()},
      {"no match", true, "202 No match found\r\n", noMatch},
      {"a malformed answer", true, "garbage\r\n", QStringLiteral("(CDDB) Internal Error.")},
  };
  for (const auto& c : cases) {
    // The preference is set before the assistant of this case is made.
    SetCddbServer(c.server ? server.base() + QStringLiteral("/~cddb/cddb.cgi") : QString());
    queryAnswer = c.answer;
    dialogs.shown.clear();
    // A new assistant for each case, so an empty name and empty titles cannot be leftovers of an
    // earlier one.
    auto wizard = Wizard(image);
    TAddAudioCDAdjustFrame* page = wizard->AddAudioCDAdjustFrame1;
    page->FindAlbumButton->click();
    // Stops here if nothing was shown, because last() must not be called on an empty list. Only
    // the last message is compared, so a question asked before it does not fail the case.
    ASSERT_FALSE(dialogs.shown.isEmpty()) << c.name;
    EXPECT_EQ(dialogs.shown.last(), c.message) << c.name;
    EXPECT_TRUE(page->VolumeNameEdit->text().isEmpty()) << c.name;
    EXPECT_EQ(Column(page, C::Title), QStringList(12, QString())) << c.name;
    EXPECT_EQ(page->CellText(0, C::Track), QStringLiteral("01/12")) << c.name;
  }
}

// A disc the server does not know can be entered for submission: the editor lays out the
// disc's twelve tracks; taken up, the offer replaces the "no match" message.
TEST_F(AddAudioCD, ADiscTheServerDoesNotKnowIsOfferedForSubmission) {
  SetCddbServer(server.base() + QStringLiteral("/~cddb/cddb.cgi"));
  queryAnswer = "202 No match found\r\n";
  auto wizard = Wizard(image);
  // The scripted reply to the question whether the unknown disc should be entered; Yes is what
  // opens the editor.
  dialogs.answers = {platform::Yes};
  DiscEditorScript script;
  int rows = 0;
  // The row count is copied out while the editor is open, as the form is reachable only inside
  // this callback.
  script.Check = [&](TCDDBDiscEditorForm& editor) { rows = editor.TracksGrid->rowCount(); };
  wizard->AddAudioCDAdjustFrame1->FindAlbumButton->click();
  EXPECT_TRUE(script.Shown);
  EXPECT_EQ(rows, 12);
  // Comparing the whole list shows that the question was the only dialog and that no "no match"
  // message came after it.
  EXPECT_EQ(dialogs.shown, QStringList{TCDDBDiscEditorForm::UnmatchedQuestion()});
}

TEST_F(AddAudioCD, WhileCDDBIsAskedClosingIsIgnoredAndCancelEndsTheLookUp) {
  SetCddbServer(server.base() + QStringLiteral("/~cddb/cddb.cgi"));
  auto wizard = Wizard(image);
  wizard->show();
  wizard->NextButton->click();
  TAddAudioCDAdjustFrame* page = wizard->AddAudioCDAdjustFrame1;
  // Both start as true, the failing value, so the test also fails if the queued call below never
  // runs.
  bool closedMidQuery = true, findEnabledMidQuery = true;
  // Replaces the fixture's handler. It captures locals of this test by reference, so it must not
  // be called after the test body ends.
  server.handler = [&](const StubHttpServer::Request&) {
    // Runs while the assistant waits for the answer; the user then closes and cancels.
    QMetaObject::invokeMethod(
        wizard.get(),
        [&] {
          // Queued to the assistant, so this runs from the event loop that turns while the look-up
          // waits, not inside the handler. Closing comes first, and the form must still be visible
          // before Cancel is pressed.
          wizard->close();
          closedMidQuery = !wizard->isVisible();
          findEnabledMidQuery = page->FindAlbumButton->isEnabled();
          wizard->Button3->click();
        },
        Qt::QueuedConnection);
    StubHttpServer::Response stall;
    // No answer is to arrive, so that the look-up can end only through the cancel.
    stall.stall = true;
    return stall;
  };
  // The click returns when the look-up is over, so the flags set during the wait can be checked
  // right after it.
  page->FindAlbumButton->click();
  EXPECT_FALSE(closedMidQuery);
  EXPECT_FALSE(findEnabledMidQuery);
  EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("Operation cancelled")});
  EXPECT_TRUE(wizard->isVisible()) << "Cancel ends the look-up, not the assistant";
  EXPECT_TRUE(page->FindAlbumButton->isEnabled());
  EXPECT_EQ(Column(page, C::Title), QStringList(12, QString()));
}

namespace {

// A main form reduced to what the command asks of it: which library database is open, which
// library is selected, and a count of the view refreshes. The data module is only pointed to and
// belongs to the test's fixture.
class LibraryMainForm : public FakeMainForm {
 public:
  TVantorDataModule* library = nullptr;
  int selectedLibrary = -1, refreshes = 0;
  TVantorDataModule* GetVantorDataModule() override { return library; }
  int GetSelectedLibraryID() override { return selectedLibrary; }
  void RefreshDatabaseView() override { ++refreshes; }
};

}  // namespace

TEST_F(AddAudioCD, TheCommandOpensTheAssistantOnlyForADisc) {
  LibraryMainForm main;
  main.library = module.get();
  main.selectedLibrary = int(cds);
  TActionDataModule actions(&main);
  QAction* command = main.findChild<QAction*>(QStringLiteral("actAddCDAssistant"));
  ASSERT_NE(command, nullptr);
  EXPECT_TRUE(command->isEnabled());
  QList<TAddAudioCDBaseForm*> opened;
  // Takes the place of the modal loop, which would block the test. A dialog of another kind is
  // recorded as a null pointer, which the check on opened[0] then catches.
  actions.RunModal = [&](QDialog& tool) {
    auto* assistant = dynamic_cast<TAddAudioCDBaseForm*>(&tool);
    opened << assistant;
    if (!assistant) return int(QDialog::Rejected);
    assistant->show();
    EXPECT_EQ(assistant->AddAudioCDAdjustFrame1->LibraryID(), cds) << "the database view's library";
    EXPECT_EQ(assistant->TrackLengths().size(), 12);
    // Accepted stands for a stored disc and is what makes the command refresh the database view.
    return int(QDialog::Accepted);
  };
  const auto setDrive = [&](const QString& drive) {
    ASSERT_TRUE(reg.setValue(Key(QStringLiteral("Preferences")), QStringLiteral("CDAudioDrive"),
                             platform::RegValue::string(drive)));
  };

  const QString missing = dir.path() + QStringLiteral("/nothing.cue");
  setDrive(missing);
  command->trigger();
  // With no disc to read, the command must stop at its message without handing a dialog to
  // RunModal.
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("There is no Audio-CD inserted into drive %1.\r\rWhen adding "
                                                      "Audio-CDs, you must have the Audio CD\rinserted into the "
                                                      "drive, so that Vantor2 can\rcan scan the disc for its contents")
                                           .arg(missing)});
  EXPECT_EQ(main.refreshes, 0);

  dialogs.shown.clear();
  // The same action object is triggered again, so the command has to read the drive preference at
  // each trigger and not just once at the start.
  setDrive(image);
  command->trigger();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_NE(opened[0], nullptr);
  EXPECT_EQ(main.refreshes, 1) << "an added disc refreshes the database view";
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The pages as the user sees them, saved for a look; the start page is skipped once its box
// was ticked.
TEST_F(AddAudioCD, PagesAreLaidOutAndTheStartPageCanBeSkipped) {
  SetCddbServer(server.base() + QStringLiteral("/~cddb/cddb.cgi"));
  const auto grab = [&](QWidget* w, const QString& name) {
    // A fixed size keeps the pictures comparable, and the pending events are handled before the
    // picture is taken so that the layout is settled.
    w->resize(900, 560);
    w->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(w, QStringLiteral("add-audio-cd-") + name)) << name.toStdString();
  };
  {
    // Lives only to the end of this block, so the first assistant is gone before the second one is
    // made.
    auto wizard = Wizard(image);
    wizard->SetLibraryID(cds);
    grab(wizard.get(), QStringLiteral("welcome"));
    EXPECT_EQ(wizard->Pages->currentWidget(), wizard->AddAudioCDWelcomeFrame1);
    // Ticked before Next; the second assistant below must find the choice stored.
    wizard->AddAudioCDWelcomeFrame1->HideStartDialogCheckBox->setChecked(true);
    wizard->NextButton->click();
    grab(wizard.get(), QStringLiteral("tracks"));
    wizard->AddAudioCDAdjustFrame1->FindAlbumButton->click();
    grab(wizard.get(), QStringLiteral("tracks-found"));
    wizard->NextButton->click();
    ASSERT_TRUE(wizard->Done());
    grab(wizard.get(), QStringLiteral("save"));
    EXPECT_EQ(wizard->Pages->currentWidget(), wizard->AddToDatabaseFinilizeFrame1);
    // After Finish neither direction is open, so the same disc cannot be stored twice from this
    // assistant.
    EXPECT_FALSE(wizard->BackButton->isEnabled());
    EXPECT_FALSE(wizard->NextButton->isEnabled());
  }
  auto again = Wizard(image);
  again->show();
  // No button was clicked here, so page 1 is where the assistant opens by itself; the box on the
  // skipped page still shows the tick.
  EXPECT_EQ(again->Page(), 1);
  EXPECT_EQ(again->Pages->currentWidget(), again->AddAudioCDAdjustFrame1);
  EXPECT_TRUE(again->AddAudioCDWelcomeFrame1->HideStartDialogCheckBox->isChecked());
}
