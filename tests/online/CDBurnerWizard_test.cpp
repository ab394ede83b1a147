/*
 * Drives the CD burner wizard through its own buttons, lists and sliders, from the welcome page to
 * a finished, refused or aborted burn. A test builds the wizard, steps it with next() and back(),
 * and then reads labels, models and the wizard's step to see what happened. Drives, message boxes
 * and settings come from fixture objects: a test scripts drives.Listed and drives.Log before the
 * burn and afterwards reads what was grabbed, written or ejected. Because clicks run their slots
 * at once, next() on the burn page returns after the burn has ended and its message was shown.
 */
#include "online/CDBurnerWizardMainForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include "LookupSandbox.h"
#include "online/CDBurnerBurnFrame.h"
#include "online/CDBurnerBurnProgressForm.h"
#include "online/CDBurnerFolderModel.h"
#include "online/CDBurnerItemModel.h"
#include "online/CDBurnerStartFrames.h"
#include "online/CDBurnerWorkFrame.h"
#include "support/burn_fixture.h"
#include "support/off_thread_gate.h"
#include "support/screenshot.h"
#include "support/scripted_dialogs.h"
#include "burn_sizes.h"

namespace {

// The wizard pointer starts out null, and the helpers below go through it, so a test has to create
// the wizard, directly or with openOnWorkPage(), before it calls them.
class CDBurnerWizard : public ::testing::Test {
 protected:
  // Matches on both the widget type and the object name, so a widget that changes its class is
  // reported as missing too. The failure is not fatal: the null pointer is still returned, and a
  // caller that uses it without a check crashes right after the message.
  template <class W>
  W* find(const char* Name) {
    W* Widget = wizard->findChild<W*>(QLatin1String(Name));
    EXPECT_NE(Widget, nullptr) << Name;
    return Widget;
  }
  void next() { find<QPushButton>("NextButton")->click(); }
  void back() { find<QPushButton>("BackButton")->click(); }
  QWidget* page() { return find<QStackedWidget>("Pages")->currentWidget(); }

  // A wizard on its work page in the given modes.
  void openOnWorkPage(bool Automatic, bool FileMode) {
    // The new wizard is built before the old one is destroyed, since the assignment runs last. The
    // two next() calls count on a start at the welcome page; with a start page hidden in the
    // settings they would end elsewhere.
    wizard = std::make_unique<TCDB_WizardMainForm>();
    next();
    // The modes are chosen while the options page is current, before the step that opens the work
    // page laid out for them.
    find<QRadioButton>(Automatic ? "AutomaticModeRadioButton" : "AdvancedModeRadioButton")->setChecked(true);
    find<QRadioButton>(FileMode ? "FileModeButton" : "DirectoryModeButton")->setChecked(true);
    next();
  }

  // Ticks the work list's rows through its model, as a click would.
  void tick(int Row) {
    // The result of setData() is not looked at, so a row that refuses the tick, such as one greyed
    // for lack of room, goes unnoticed here.
    QAbstractItemModel* Model = find<QTreeView>("DirectoriesStringTree")->model();
    Model->setData(Model->index(Row, 0), Qt::Checked, Qt::CheckStateRole);
  }

  // The burner settings page with every scanned folder of Root ticked.
  void openOnBurnPage(const QString& Root) {
    // Automatic mode with directories is the combination that shows the scan panel, which the next
    // two lines need.
    openOnWorkPage(true, false);
    wizard->WorkFrame->SetSimpleFolder(Root);
    find<QPushButton>("ScanButton")->click();
    // Rows are ticked from the top, so with more data than the disc holds the later ones would
    // stay unticked. At least one tick has to succeed, or the wizard refuses to leave the work
    // page.
    for (int Row = 0; Row < static_cast<int>(wizard->WorkFrame->List.Items.size()); ++Row) tick(Row);
    next();
    // A failed ASSERT leaves just this helper; the calling test runs on.
    ASSERT_EQ(page(), wizard->BurnFrame);
  }

  // Showing the window queues its layout and paint events, and processing them first gives the
  // picture its final geometry.
  void screenshot(QWidget* Window, const QString& Name) {
    Window->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(Window, QStringLiteral("cd_burner_") + Name));
  }

  // Members are destroyed from the last to the first, so the wizard goes while the folder, the
  // drives, the dialogs and the settings it may use still exist. Keep it declared last.
  LookupSandbox sandbox;
  ScriptedDialogs dialogs;
  FakeDriveSource drives;
  QTemporaryDir dir;
  std::unique_ptr<TCDB_WizardMainForm> wizard;
};

}  // namespace

// The table holds the frames' addresses, so the wizard must be built before it. The loop checks a
// page and then steps on, which makes its third next() a step from the work page with nothing
// ticked: that is the refused one, and Step stays at 2, counted from 0.
TEST_F(CDBurnerWizard, StepsMoveThroughThePagesWithTheirTexts) {
  wizard = std::make_unique<TCDB_WizardMainForm>();
  EXPECT_EQ(wizard->windowTitle(), QStringLiteral("CD Burner Wizard"));
  const struct {
    QWidget* Page;
    const char* Tool;
    const char* Step;
  } Steps[] = {
      {wizard->WelcomeFrame, "Welcome to the CD Burner Wizard", ""},
      {wizard->OptionsFrame, "Settings", "Select your preferred settings"},
      {wizard->WorkFrame, "Select files/directories", "Select which files/directories you want to burn"},
  };
  for (const auto& S : Steps) {
    EXPECT_EQ(page(), S.Page);
    EXPECT_EQ(find<QLabel>("ToolNameLabel")->text(), QLatin1String(S.Tool));
    EXPECT_EQ(find<QLabel>("CDBurnerStepLabel")->text(), QLatin1String(S.Step));
    EXPECT_EQ(find<QPushButton>("BackButton")->isEnabled(), S.Page != wizard->WelcomeFrame);
    next();
  }
  // Nothing ticked: the error, and the work page stays.
  EXPECT_EQ(dialogs.shown,
            QStringList{QStringLiteral("You must have at least one item selected for burning before proceeding.")});
  EXPECT_EQ(wizard->Step, 2);
  EXPECT_EQ(page(), wizard->WorkFrame);
  back();
  EXPECT_EQ(page(), wizard->OptionsFrame);
}

// Directory mode lists each sub-folder with its size; the capacity bar and labels follow
// the ticks; "Auto Fill" fills first-fit; lowering the capacity unticks from the top.
TEST_F(CDBurnerWizard, WorkPageFillsTheDiscByTheRules) {
  // The four folders add up to 840 MB against a disc of 701 MB, so they cannot all be taken. The
  // digits at the start of the names fix the order of the rows.
  const QString Root = dir.path() + QStringLiteral("/music");
  for (auto [Name, Size] : {std::pair{"1 first", 300}, {"2 second", 300}, {"3 third", 150}, {"4 fourth", 90}}) {
    QFile File(Root + QLatin1Char('/') + QLatin1String(Name) + QStringLiteral("/track.mp3"));
    QDir().mkpath(QFileInfo(File).path());
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    // Resizing gives the file its length without writing hundreds of megabytes of data.
    ASSERT_TRUE(File.resize(Size * MB));
  }
  openOnWorkPage(true, false);
  // The wizard is not shown in this test, so isVisible() would be false for both panels.
  // isVisibleTo() tells whether the panel would appear if the wizard did.
  EXPECT_TRUE(find<QWidget>("ScanPanel")->isVisibleTo(wizard.get()));
  EXPECT_FALSE(find<QWidget>("AdvancedShellTree")->isVisibleTo(wizard.get()));
  wizard->WorkFrame->SetSimpleFolder(Root);
  find<QPushButton>("ScanButton")->click();
  QAbstractItemModel* Model = find<QTreeView>("DirectoriesStringTree")->model();
  ASSERT_EQ(Model->rowCount(), 4);
  EXPECT_EQ(Model->headerData(0, Qt::Horizontal), QStringLiteral("Directory"));
  EXPECT_EQ(Model->index(2, 0).data(), QStringLiteral("3 third"));
  EXPECT_EQ(Model->index(2, 1).data(), QStringLiteral("150,00 MB"));
  EXPECT_EQ(find<QLabel>("CDSizeLabel")->text(), QStringLiteral("701 MB"));

  // Rows one and two make 600 MB, the third would make 750 and is passed over, and the fourth
  // brings the sum to 690.
  find<QPushButton>("AutoFillButton")->click();
  const std::vector<Qt::CheckState> Filled{Qt::Checked, Qt::Checked, Qt::Unchecked, Qt::Checked};
  for (int Row = 0; Row < 4; ++Row)
    EXPECT_EQ(Model->index(Row, 0).data(Qt::CheckStateRole).toInt(), Filled[Row]) << Row;
  // A row that no longer fits is greyed as well as unticked: 690 + 150 is 840, above 701.
  EXPECT_FALSE(Model->flags(Model->index(2, 0)) & Qt::ItemIsEnabled);
  EXPECT_EQ(find<QLabel>("SelectedSizeLabel")->text(), QStringLiteral("690,00 MB"));
  EXPECT_EQ(find<QProgressBar>("SelectedSizeProgress")->value(), 690);

  // 690 MB no longer fits into 500, so the first row loses its tick. That leaves 390, which fits,
  // and the unticking stops there.
  find<QSlider>("CDSizeTrackBar")->setValue(500);
  EXPECT_EQ(find<QLabel>("CDSizeLabel")->text(), QStringLiteral("500 MB"));
  EXPECT_EQ(Model->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_EQ(find<QLabel>("SelectedSizeLabel")->text(), QStringLiteral("390,00 MB"));
  EXPECT_EQ(find<QProgressBar>("SelectedSizeProgress")->maximum(), 500);

  // The burn page takes the ticked items in order, and the total.
  next();
  ASSERT_EQ(page(), wizard->BurnFrame);
  QAbstractItemModel* Burn = find<QTreeView>("BurnStringTree")->model();
  ASSERT_EQ(Burn->rowCount(), 2);
  EXPECT_EQ(Burn->index(0, 0).data(), QStringLiteral("2 second"));
  EXPECT_EQ(Burn->index(1, 0).data(), QStringLiteral("4 fourth"));
  EXPECT_EQ(find<QLabel>("TotalSizeLabel")->text(), QStringLiteral("390,00 MB"));
  EXPECT_EQ(find<QLineEdit>("VolumeNameEdit")->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
  // The same button serves as Next and Finish; its caption has to change on the last page and
  // change back when the user leaves it.
  EXPECT_EQ(find<QPushButton>("NextButton")->text(), QStringLiteral("&Finish"));
  back();
  EXPECT_EQ(find<QPushButton>("NextButton")->text(), QStringLiteral("&Next >"));

  find<QPushButton>("ClearSelectionButton")->click();
  EXPECT_EQ(find<QLabel>("SelectedSizeLabel")->text(), QStringLiteral("0,00 MB"));
}

// The advanced tree in file mode adds a ticked folder's audio files and takes them away
// again on untick, leaving a sibling with a longer name alone.
TEST_F(CDBurnerWizard, AdvancedTreeAddsAndRemovesFolders) {
  // The picture is there to be ignored: four files are written and three rows are expected. The
  // sizes 10, 20 and 40 differ so that the selected size at the end tells which file stayed.
  const QString Root = dir.path() + QStringLiteral("/m");
  writeFile(Root + QStringLiteral("/Rock/a.MP3"), QByteArray(10, 'a'));
  writeFile(Root + QStringLiteral("/Rock/live/b.ogg"), QByteArray(20, 'b'));
  writeFile(Root + QStringLiteral("/Rock/cover.jpg"), QByteArray(5, 'c'));
  writeFile(Root + QStringLiteral("/Rock and Roll/c.mp3"), QByteArray(40, 'c'));
  openOnWorkPage(false, true);
  EXPECT_FALSE(find<QWidget>("ScanPanel")->isVisibleTo(wizard.get()));
  EXPECT_TRUE(find<QWidget>("AdvancedShellTree")->isVisibleTo(wizard.get()));
  TCDBurnerFolderModel* Tree = wizard->WorkFrame->AdvancedModel;
  Tree->SetFolderChecked(Root + QStringLiteral("/Rock"), true);
  Tree->SetFolderChecked(Root + QStringLiteral("/Rock and Roll"), true);
  QAbstractItemModel* Model = find<QTreeView>("DirectoriesStringTree")->model();
  EXPECT_EQ(Model->headerData(0, Qt::Horizontal), QStringLiteral("File"));
  ASSERT_EQ(Model->rowCount(), 3);
  // Ticked rows are needed to see the selected size follow the removal, from 70 bytes down to 40.
  for (int Row = 0; Row < 3; ++Row) tick(Row);
  Tree->SetFolderChecked(Root + QStringLiteral("/Rock"), false);
  ASSERT_EQ(Model->rowCount(), 1);
  EXPECT_EQ(Model->index(0, 0).data(), QStringLiteral("c.mp3"));
  EXPECT_EQ(wizard->WorkFrame->List.SelectedSize(), 40);
}

// Two folders through the wizard into an image file: the same bytes under the same names,
// the volume named after the date in ISO 9660's characters, and the wizard closes.
TEST_F(CDBurnerWizard, BurnsTheFoldersIntoAnImageFile) {
  const BurnTree Tree = MakeBurnTree(dir.path() + QStringLiteral("/in"));
  // Whole sub-folders are burned here, so a file lying directly in Tree.Root would reach no row,
  // and the comparison of both trees at the end would fail.
  QFile::remove(Tree.LooseFile);
  const QString Target = dir.path() + QStringLiteral("/disc.iso");
  drives.RealImageFiles = true;
  // The list of drives must be set before the burn page opens, so that the page can offer them.
  // The last field says whether the drive can burn.
  drives.Listed = {{QStringLiteral("stdio:") + Target, QStringLiteral("image file"), true}};
  openOnBurnPage(Tree.Root);
  EXPECT_EQ(find<QComboBox>("CDDeviceCombo")->currentText(), QStringLiteral("stdio:") + Target);
  find<QLineEdit>("VolumeNameEdit")->setText(QStringLiteral("2024-05-06"));
  // While "Burn done" is shown, the progress bar stands at its end, not at 0 %.
  int shownPercent = -1;
  // Runs while the message is on screen, inside next(), which is the moment the bar has to be
  // read. The start value -1 survives if the callback does not run, and a bar with a maximum of 0,
  // Qt's busy display, gives -1 as well.
  dialogs.onShown = [&](const QString&) {
    if (auto* bar = find<QProgressBar>("BurnProgressBar"))
      shownPercent = bar->maximum() > 0 ? 100 * bar->value() / bar->maximum() : -1;
  };
  next();
  EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("Burn done without errors!")});
  EXPECT_EQ(shownPercent, 100);
  EXPECT_EQ(wizard->result(), QDialog::Accepted);
  ExtractImage(Target, dir.path() + QStringLiteral("/out"));
  EXPECT_EQ(FilesBelow(dir.path() + QStringLiteral("/out")), FilesBelow(Tree.Root));
  // The hyphen is outside the capitals, digits and underscore that ISO 9660 allows in a volume
  // name, so each one is written as an underscore.
  EXPECT_EQ(ImageVolumeId(Target), QStringLiteral("2024_05_06"));
}

// The page's options reach the drive: Close CD, the speed, Test Burn and the eject.
TEST_F(CDBurnerWizard, DriveGetsThePagesOptions) {
  const BurnTree Tree = MakeBurnTree(dir.path() + QStringLiteral("/in"));
  drives.Listed = {{QStringLiteral("/dev/sr0"), QStringLiteral("VENDOR Writer"), true}};
  openOnBurnPage(Tree.Root);
  find<QComboBox>("WritingSpeedCombo")->setCurrentText(QStringLiteral("12x"));
  find<QCheckBox>("CloseCDCheck")->setChecked(true);
  find<QCheckBox>("EjectCDCheck")->setChecked(true);
  find<QCheckBox>("TestBurnCheck")->setChecked(true);
  next();
  EXPECT_EQ(drives.Grabbed, QStringList{QStringLiteral("/dev/sr0")});
  // The drive takes its speed in KB/s, at 176 for single speed: 12x becomes 2112.
  EXPECT_EQ(drives.Log.Settings.SpeedKBps, 12 * 176);
  // Closing the disc is the opposite of leaving it open for more sessions, so the ticked box has
  // to arrive as false.
  EXPECT_FALSE(drives.Log.Settings.Multi);
  EXPECT_TRUE(drives.Log.Settings.Simulate);
  EXPECT_TRUE(drives.Log.Ejected);
  EXPECT_EQ(find<QLabel>("SpeedLabel")->text(), QStringLiteral("12x"));
  EXPECT_EQ(dialogs.shown,
            QStringList{QStringLiteral("Test burn done without errors! Nothing was written to the disc.")});
}

// However a burn fails, the user gets one message and stays on the burn page, with the wizard
// neither accepted nor moved, and can choose again. Two cases fail for want of a drive that can
// burn, one because 4096 free bytes are too few for the tree, and one because the user aborts.
TEST_F(CDBurnerWizard, FailuresKeepTheBurnerPage) {
  const BurnTree Tree = MakeBurnTree(dir.path() + QStringLiteral("/in"));
  struct Case {
    const char* Name;
    QList<platform::burner::DriveInfo> Listed;
    qint64 Free;
    bool Hang;
    QString Message;
  };
  const QString NoDrive = QStringLiteral("You must select a CD drive with burning capabilities before proceeding.");
  const Case Cases[] = {
      {"no drive", {}, 700 * MB, false, NoDrive},
      {"a reader", {{QStringLiteral("/dev/sr1"), QStringLiteral("Reader"), false}}, 700 * MB, false, NoDrive},
      {"oversize", {{QStringLiteral("/dev/sr0"), QStringLiteral("Writer"), true}}, 4096, false,
       QStringLiteral("Error while burning CD!")},
      {"aborted", {{QStringLiteral("/dev/sr0"), QStringLiteral("Writer"), true}}, 700 * MB, true,
       QStringLiteral("BURN ERROR: The burn was aborted.")},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    dialogs.shown.clear();
    drives.Listed = C.Listed;
    // Emptying the log also resets the free space and the hang switch, so both are set after it.
    drives.Log = {};
    drives.Log.Free = C.Free;
    drives.Log.HangUntilCancel = C.Hang;
    openOnBurnPage(Tree.Root);
    // Drops whatever the way to the burn page may have shown, so that the count below belongs to
    // Finish alone.
    dialogs.shown.clear();
    // The hook belongs to one wizard, and openOnBurnPage() has just built a new one, so it must be
    // installed anew in each pass.
    wizard->RunModal = [&](QDialog& Progress) {
      screenshot(&Progress, QStringLiteral("progress"));
      // Clicked before exec() starts the window's event loop; the hanging burn waits for this
      // cancel, and without it the test would not come back.
      find<QPushButton>("AbortButton")->click();
      return Progress.exec();
    };
    next();
    // Must be fatal, because the next line reads the first message.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith(C.Message)) << dialogs.shown[0].toStdString();
    EXPECT_EQ(wizard->Step, 3);
    EXPECT_EQ(page(), wizard->BurnFrame);
    EXPECT_NE(wizard->result(), QDialog::Accepted);
    if (C.Free < 1000) {
      EXPECT_EQ(drives.Log.Writes, 0);
    }
    if (C.Hang) {
      EXPECT_FALSE(drives.Log.Ejected);
    }
  }
}

// Finish answers at once: the progress window is up, saying the image is being prepared,
// while the image is built and the drive taken off the window's thread (held here at its
// start): the window answers, and Escape does not close it. Let go, the burn runs to its
// end as before.
TEST_F(CDBurnerWizard, FinishShowsTheProgressWindowWhileTheBurnStarts) {
  const BurnTree Tree = MakeBurnTree(dir.path() + QStringLiteral("/in"));
  drives.Listed = {{QStringLiteral("/dev/sr0"), QStringLiteral("Writer"), true}};
  openOnBurnPage(Tree.Root);
  // The gate has to exist before next() starts the burn, or the work could slip past it.
  OffThreadGate gate;
  // The checks sit in a timer callback; if it did not fire they would be skipped in silence, which
  // this flag brings to light.
  bool looked = false;
  wizard->RunModal = [&](QDialog& Progress) {
    // A zero timer waits until exec() runs the event loop, so the checks see the window open. Tied
    // to Progress, it is dropped if the window goes first.
    QTimer::singleShot(0, &Progress, [&] {
      looked = true;
      EXPECT_TRUE(Progress.isVisible());
      EXPECT_TRUE(drives.Grabbed.isEmpty()) << "the drive was taken before the window answered";
      EXPECT_TRUE(gate.WaitHeld(1));
      EXPECT_FALSE(gate.OnWindowThread());
      EXPECT_EQ(find<QLabel>("ProgressLabel")->text(), QStringLiteral("Preparing the disc image..."));
      EXPECT_TRUE(AnswersEvents());
      // QDialog closes on Escape by default, so the progress window has to hold out against it.
      QTest::keyClick(&Progress, Qt::Key_Escape);
      EXPECT_TRUE(Progress.isVisible()) << "closed while the burn started";
      EXPECT_EQ(drives.Log.Writes, 0);
      // Without the release the burn stays held, the window stays open and exec() does not return.
      gate.Release();
    });
    return Progress.exec();
  };
  next();
  EXPECT_TRUE(looked);
  EXPECT_EQ(drives.Grabbed, QStringList{QStringLiteral("/dev/sr0")});
  EXPECT_EQ(drives.Log.Writes, 1);
  EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("Burn done without errors!")});
  EXPECT_EQ(wizard->result(), QDialog::Accepted);
}

// Both "do not show" boxes are kept: the next wizard starts on the work page.
TEST_F(CDBurnerWizard, DoNotShowBoxesAreSaved) {
  wizard = std::make_unique<TCDB_WizardMainForm>();
  EXPECT_EQ(wizard->Step, 0);
  wizard->WelcomeFrame->HideStartDialogCheckBox->setChecked(true);
  wizard->OptionsFrame->HideStartDialogCheckBox->setChecked(true);
  // The settings are read once the wizard is gone, so this holds even if they are saved as late as
  // its destruction.
  wizard.reset();
  EXPECT_TRUE(sandbox.Settings.GetCDBurnerHideWelcomeScreen());
  EXPECT_TRUE(sandbox.Settings.GetCDBurnerHideSettingsScreen());
  wizard = std::make_unique<TCDB_WizardMainForm>();
  EXPECT_EQ(wizard->Step, 2);
  EXPECT_EQ(page(), wizard->WorkFrame);
  // Both start pages exist although they were skipped, so the box can be reached from the work
  // page. The welcome page stays hidden, which makes the next start step 1, not 0.
  wizard->OptionsFrame->HideStartDialogCheckBox->setChecked(false);
  wizard.reset();
  wizard = std::make_unique<TCDB_WizardMainForm>();
  EXPECT_EQ(wizard->Step, 1);
}

// Every page laid out, saved for a look.
TEST_F(CDBurnerWizard, EveryPageIsLaidOut) {
  // The modes are left at their defaults here. One row is ticked because the wizard will not go on
  // to the burn page with an empty selection.
  const BurnTree Tree = MakeBurnTree(dir.path() + QStringLiteral("/in"));
  drives.Listed = {{QStringLiteral("/dev/sr0"), QStringLiteral("VENDOR Writer"), true}};
  wizard = std::make_unique<TCDB_WizardMainForm>();
  screenshot(wizard.get(), QStringLiteral("welcome"));
  next();
  screenshot(wizard.get(), QStringLiteral("options"));
  next();
  wizard->WorkFrame->SetSimpleFolder(Tree.Root);
  find<QPushButton>("ScanButton")->click();
  tick(0);
  screenshot(wizard.get(), QStringLiteral("work"));
  next();
  screenshot(wizard.get(), QStringLiteral("burn"));
}
