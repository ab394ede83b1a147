// The "Synchronize Volume" dialog driven by its controls' names.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include "core/GeneralDataModule.h"
#include "core/ProgressFormUnitEx.h"
#include "library/SynchronizeVolumeBaseFormUnit.h"
#include "core/library_fixture.h"
#include "tags/DateClass.h"
#include "support/run_watcher.h"

// One stored track whose file is gone and one new file on disk go through a single sync, so
// removal and addition are both checked in the same run.
TEST_F(LibraryDatabase, TheSyncDialogListsTheVolumesFoldersAndRunsTheSync) {
  auto module = Start();
  // Root is the only mount point reported, so the outcome does not hang on how the test machine is
  // mounted.
  module->MountPoints = [] { return QStringList{"/"}; };
  const qint64 volume = module->AddVolume(module->AddAudioFileLibrary("L"), "V", 0);
  const QString music = sandbox.path() + "/music";
  QDir().mkpath(music + "/new");
  // No file of this name is ever created, which makes the record the missing item. The path is
  // stored without a final slash, while the dialog lists it with one.
  module->Database().execute("INSERT INTO tblDetail (alias_id, path, filename) VALUES (?, ?, 'gone.mp3')",
                             {volume, music});
  // The new file lies one level below the listed folder, so it is found only if the sync descends
  // into subfolders. QFile::copy creates no directories, hence the mkpath before it.
  ASSERT_TRUE(QFile::copy(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3", music + "/new/a.mp3"));
  // Set before the form is built, because the check box is expected to be ticked without a click.
  settings->SetDBEDeleteOnSync(true);

  TSynchronizeVolumeBaseForm form(nullptr, module.get(), volume);
  form.show();
  auto* list = form.findChild<QListWidget*>("DirListBox");
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), music + "/");
  auto* check = form.findChild<QCheckBox*>("DeleteUnavailableItemsCheckBox");
  EXPECT_TRUE(check->isChecked());
  // Every file of the volume is missing: the sync asks before it empties the volume.
  dialogs.answers = {platform::MsgButton::Yes};
  QTest::mouseClick(form.findChild<QPushButton*>("Button1"), Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(dialogs.shown.size(), 1);
  // group_concat joins all names into one string, so this single comparison proves both halves:
  // had the old record stayed, the text would hold gone.mp3 as well.
  EXPECT_EQ(module->Database().scalar("SELECT group_concat(filename) FROM tblDetail").toString(), "a.mp3");
}

// Cancel drops the edit of the folder list but not the tick: the setting is stored even though the
// dialog is rejected.
TEST_F(LibraryDatabase, CancellingTheSyncDialogKeepsTheDeleteChoiceAndChangesNothing) {
  auto module = Start();
  const qint64 volume = module->AddVolume(module->AddAudioFileLibrary("L"), "V", 0);
  module->Database().execute("INSERT INTO tblDetail (alias_id, path, filename) VALUES (?, '/nowhere', 'x.mp3')",
                             {volume});
  TSynchronizeVolumeBaseForm form(nullptr, module.get(), volume);
  form.show();
  form.findChild<QCheckBox*>("DeleteUnavailableItemsCheckBox")->setChecked(true);
  auto* list = form.findChild<QListWidget*>("DirListBox");
  // The button clicked next works on the selected rows, so everything is selected first to empty
  // the list.
  list->selectAll();
  QTest::mouseClick(form.findChild<QPushButton*>("KZRSpeedButton1"), Qt::LeftButton);
  EXPECT_EQ(list->count(), 0);
  QTest::mouseClick(form.findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_TRUE(settings->GetDBEDeleteOnSync());
  // Taking the folder out of the list has not touched its record.
  EXPECT_EQ(module->Database().scalar("SELECT count(*) FROM tblDetail").toInt(), 1);
}

TEST_F(LibraryDatabase, TheSyncRunsUnderTheProgressWindowAndKeepsHandlingEvents) {
  auto module = Start();
  module->MountPoints = [] { return QStringList{"/"}; };
  const qint64 volume = module->AddVolume(module->AddAudioFileLibrary("L"), "V", 0);
  const QString music = sandbox.path() + "/music";
  QDir().mkpath(music + "/new");
  ASSERT_TRUE(QFile::copy(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3", music + "/old.mp3"));
  // No stored file time: the file counts as changed and is re-read.
  module->Database().execute("INSERT INTO tblDetail (alias_id, path, filename) VALUES (?, ?, 'old.mp3')",
                             {volume, music});
  for (const char* name : {"a.mp3", "b.mp3"})
    ASSERT_TRUE(QFile::copy(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3", music + "/new/" + name));
  TGeneralDataModule general;
  TSynchronizeVolumeBaseForm form(nullptr, module.get(), volume, &general);
  form.show();

  // The watcher must exist before the click, since the click returns only when the run is over.
  // Its timer is stopped before the checks so that no later sample mixes in.
  RunWatcher watch;
  QTest::mouseClick(form.findChild<QPushButton*>("Button1"), Qt::LeftButton);
  watch.timer.stop();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
  EXPECT_GT(watch.turns, 3) << "events are handled while the run goes on";
  // Comparing whole sets means that at least one sample was taken and none saw another header; the
  // texts change during the run, so those are only looked up.
  EXPECT_EQ(watch.headers, QSet<QString>{"Synchronizing Database Items"});
  // The subfolder "new" is not counted as a directory of its own.
  EXPECT_TRUE(watch.texts.contains("Processing directory 1 of 1"));
  EXPECT_TRUE(watch.texts.contains("Posting new files to the Database"));
  EXPECT_EQ(watch.cursors, QSet<int>{Qt::WaitCursor});
  // All put back after the run.
  EXPECT_EQ(ProgressFormEx, nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // One re-read record plus two new ones; a re-read that inserted instead of updating would give
  // 4.
  EXPECT_EQ(module->Database().scalar("SELECT count(*) FROM tblDetail").toInt(), 3);
}

TEST_F(LibraryDatabase, ARecordTheSyncCannotReReadIsShownInAnErrorBox) {
  auto module = Start();
  module->MountPoints = [] { return QStringList{"/"}; };
  const qint64 volume = module->AddVolume(module->AddAudioFileLibrary("L"), "V", 0);
  const QString music = sandbox.path() + "/music";
  QDir().mkpath(music);
  ASSERT_TRUE(QFile::copy(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3", music + "/old.mp3"));
  module->Database().execute("INSERT INTO tblDetail (alias_id, path, filename) VALUES (?, ?, 'old.mp3')",
                             {volume, music});
  // The trigger refuses updates of track records only, so the volume's own row can still be
  // written. ABORT undoes the failing statement and hands its message on as the error text.
  module->Database().execute(
      "CREATE TRIGGER refuse BEFORE UPDATE ON tblDetail BEGIN SELECT RAISE(ABORT, 'record locked'); END");
  TGeneralDataModule general;
  TSynchronizeVolumeBaseForm form(nullptr, module.get(), volume, &general);
  form.show();
  QTest::mouseClick(form.findChild<QPushButton*>("Button1"), Qt::LeftButton);
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains(music + "/old.mp3")) << dialogs.shown[0].toStdString();
  EXPECT_TRUE(dialogs.shown[0].contains("record locked")) << dialogs.shown[0].toStdString();
  // The rest of the run went on: the volume is stamped and the dialog done.
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(module->Database().scalar("SELECT sync_timestamp FROM tblAliases WHERE alias_id = ?", {volume}).toInt(),
            TDateClass::GetTodayInt());
}

// Here the volume's row is what cannot be written. Unlike a single unreadable record, that ends
// the sync without accepting the dialog.
TEST_F(LibraryDatabase, AnErrorOfTheSyncIsShownAndTheDialogStaysOpen) {
  auto module = Start();
  module->MountPoints = [] { return QStringList{"/"}; };
  const qint64 volume = module->AddVolume(module->AddAudioFileLibrary("L"), "V", 0);
  module->Database().execute(
      "CREATE TRIGGER refuse BEFORE UPDATE ON tblAliases BEGIN SELECT RAISE(ABORT, 'volume locked'); END");
  TGeneralDataModule general;
  TSynchronizeVolumeBaseForm form(nullptr, module.get(), volume, &general);
  form.show();
  QTest::mouseClick(form.findChild<QPushButton*>("Button1"), Qt::LeftButton);
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains("volume locked")) << dialogs.shown[0].toStdString();
  EXPECT_TRUE(form.isVisible());
  // A dialog still open already has the result Rejected, so the visibility check above is what
  // tells it from a cancelled one.
  EXPECT_NE(form.result(), QDialog::Accepted);
  EXPECT_EQ(ProgressFormEx, nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // The progress handler is unset after a failed run too, just like the window and the cursor.
  EXPECT_FALSE(module->OnStartProgress);
}
