// The File Rename Wizard run from the real main window's command on the folder explorer's
// selection, its report shown through the program's message boxes.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QRegularExpression>

#include "explorer_window_fixture.h"
#include "rename_wizard_steps.h"
#include "support/event_wait.h"

namespace {

using RenameWizardWindow = ExplorerWindow;

// A run over 30 files of which 15 cannot take their new names (a folder of that name stands
// there already): the report names the first ten files of each list and how many more, as
// every message that lists files does, rather than 30 files in a box taller than the screen.
TEST_F(RenameWizardWindow, TheReportOfARunOverManyFilesListsTheFirstOfEachListAndHowManyMore) {
  for (int I = 1; I <= 30; ++I) {
    const QString Name = QStringLiteral("f%1.mp3").arg(I, 2, 10, QLatin1Char('0'));
    Copy(kMp3, Name);
    if (I > 15) {
      ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("new-") + Name + QStringLiteral(".mp3")));
    }
  }
  ASSERT_NO_FATAL_FAILURE(OpenOnFolder());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->IsBusy() && list->GetCount() == 30; }, kEventCeilingMs));
  Named<QAction>(*form, "actSelectAll")->trigger();
  ASSERT_EQ(list->GetSelectedCount(), 30);

  dialogs.shown.clear();
  int Files = 0;
  form->ActionDataModule->RunModal =
      FinishRenameWizard({{QStringLiteral("[Undefined]"), QStringLiteral("new-"), {}, {}},
                          {QStringLiteral("Filename"), {}, {}, {}}},
                         [&](TFRW_BaseForm& Wizard) { Files = Wizard.Files.GetCount(); });
  form->ActionDataModule->actFRWizard->trigger();
  form->ActionDataModule->RunModal = nullptr;
  EXPECT_EQ(Files, 30);

  int Renamed = 0;
  for (int I = 1; I <= 30; ++I)
    Renamed += QFileInfo(folder + QStringLiteral("/new-f%1.mp3.mp3").arg(I, 2, 10, QLatin1Char('0'))).isFile();
  EXPECT_EQ(Renamed, 15);
  ASSERT_EQ(dialogs.shown.size(), 1);
  const QString Report = dialogs.shown[0];
  const QStringList Lines = Report.split(QLatin1Char('\r'));
  EXPECT_EQ(Lines.filter(QStringLiteral(" -> ")).size(), 10) << Report.toStdString();
  EXPECT_EQ(Report.count(QRegularExpression(QStringLiteral("/f\\d\\d\\.mp3\\b"))), 20) << Report.toStdString();
  EXPECT_EQ(Lines.filter(QStringLiteral("... and 5 more")).size(), 2) << Report.toStdString();
}

}  // namespace
