// The "Synchronize Volume" dialog driven by its controls' names.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "library/SynchronizeVolumeBaseFormUnit.h"
#include "library_fixture.h"

TEST_F(LibraryDatabase, TheSyncDialogListsTheVolumesFoldersAndRunsTheSync) {
  auto module = Start();
  module->MountPoints = [] { return QStringList{"/"}; };
  const qint64 volume = module->AddVolume(module->AddAudioFileLibrary("L"), "V", 0);
  const QString music = sandbox.path() + "/music";
  QDir().mkpath(music + "/new");
  module->Database().execute("INSERT INTO tblDetail (alias_id, path, filename) VALUES (?, ?, 'gone.mp3')",
                             {volume, music});
  ASSERT_TRUE(QFile::copy(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3", music + "/new/a.mp3"));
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
  EXPECT_EQ(module->Database().scalar("SELECT group_concat(filename) FROM tblDetail").toString(), "a.mp3");
}

TEST_F(LibraryDatabase, CancellingTheSyncDialogKeepsTheDeleteChoiceAndChangesNothing) {
  auto module = Start();
  const qint64 volume = module->AddVolume(module->AddAudioFileLibrary("L"), "V", 0);
  module->Database().execute("INSERT INTO tblDetail (alias_id, path, filename) VALUES (?, '/nowhere', 'x.mp3')",
                             {volume});
  TSynchronizeVolumeBaseForm form(nullptr, module.get(), volume);
  form.show();
  form.findChild<QCheckBox*>("DeleteUnavailableItemsCheckBox")->setChecked(true);
  auto* list = form.findChild<QListWidget*>("DirListBox");
  list->selectAll();
  QTest::mouseClick(form.findChild<QPushButton*>("KZRSpeedButton1"), Qt::LeftButton);
  EXPECT_EQ(list->count(), 0);
  QTest::mouseClick(form.findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_TRUE(settings->GetDBEDeleteOnSync());
  EXPECT_EQ(module->Database().scalar("SELECT count(*) FROM tblDetail").toInt(), 1);
}
