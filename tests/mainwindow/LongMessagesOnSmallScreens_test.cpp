// Messages that list files or names, on a small screen: each box lies whole inside the
// screen's free area, the window manager's frame included, with its buttons in sight, however
// many names it lists and however long they are (the File Rename Wizard's report of 20 files
// with 14 name collisions was 400 x 2298 pixels, its OK button far below the screen). Each
// message is built as the program builds it and shown through the program's message boxes;
// the table's rows run on an 800 x 600 X11 screen that openbox manages and on the offscreen
// screen of that size (support/screen_size.h), where they are registered as the tests
// LongMessageOnTheScreen.<message>. A picture of each is saved for a look
// (long_message_<size>[_openbox]_<message>.png).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/QtDialogs.h"
#include "core/SelectionReport.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/standard_database_fixture.h"
#include "mainwindow/MainFormCommands.h"
#include "online/CDDBWizardApply.h"
#include "platform/dialogs.h"
#include "support/event_wait.h"
#include "support/message_box_watch.h"
#include "support/screen_size.h"
#include "support/screenshot.h"
#include "support/window_manager_screen.h"
#include "templates/DTE_WizardApply.h"
#include "templates/RenameWizardEngine.h"

namespace {

const QSize kSmallScreen(800, 600);

// Count full paths of files in a folder deep enough for long lines.
QStringList Files(int Count, const QString& Stem = QStringLiteral("track")) {
  QStringList Out;
  const QString Folder = QStringLiteral("/home/someone/Music/Various Artists/A Compilation With A Long Name (Disc 2)/");
  for (int I = 1; I <= Count; ++I) Out << Folder + QStringLiteral("%1 %2 - an artist - a title.mp3").arg(Stem).arg(I);
  return Out;
}

// The File Rename Wizard's report of a run over 20 files: 6 renamed, 14 not, each with why.
TRenameReport RenameRun() {
  TRenameReport Report;
  const QStringList Sources = Files(20);
  for (int I = 0; I < 6; ++I)
    Report.Done.push_back({Sources[I], QFileInfo(Sources[I]).path() + QStringLiteral("/renamed %1.mp3").arg(I)});
  for (int I = 6; I < 20; ++I)
    Report.Failures << QStringLiteral("There was an error when Vantor2 was\rmoving the file\r\r%1\r\rto\r\r%2\r\r%3")
                           .arg(Sources[I], QFileInfo(Sources[I]).path() + QStringLiteral("/same.mp3"),
                                RenameWizard::ClashText);
  return Report;
}

struct MessageCase {
  const char* name;
  // Shows the message through the dialogs seam, as the command does.
  std::function<void(TStandardDatabaseDataModule& Module, const QString& Folder)> show;
};

const MessageCase kMessages[] = {
    {"RenameWizardReport",
     [](auto&, auto&) {
       platform::dialogs().MessageDlg(RenameRun().Text(), platform::MsgType::Information, platform::MsgButton::OK);
     }},
    {"SelectedFilesMissing", [](auto&, auto&) { ReportUnavailableFiles(Files(40), 60, true); }},
    {"FilesNotMoved",
     [](auto&, auto&) { ReportFailedFiles(QStringLiteral("These files could not be moved:"), Files(50)); }},
    {"FilesNotDeleted",
     [](auto&, auto&) { ReportFailedFiles(QStringLiteral("These files could not be deleted:"), Files(50)); }},
    {"TagsNotWritten",
     [](auto&, auto&) {
       TDTEApplyReport Report;
       for (const QString& File : Files(30)) Report.NotWritten << File + QStringLiteral(": the file is read-only");
       platform::dialogs().MessageDlg(Report.Text(), platform::MsgType::Warning, platform::MsgButton::OK);
     }},
    {"CDDBFilesNotChanged",
     [](auto&, auto&) {
       platform::dialogs().MessageDlg(CDDBWizardNotWrittenText(Files(30)), platform::MsgType::Warning,
                                      platform::MsgButton::OK);
     }},
    {"PlaylistImport",
     [](TStandardDatabaseDataModule& Module, const QString& Folder) {
       // A playlist of 60 files that are not there and 30 entries that are no audio files.
       const QString List = Folder + QStringLiteral("/list.m3u");
       QFile File(List);
       ASSERT_TRUE(File.open(QIODevice::WriteOnly));
       for (const QString& Entry : Files(60, QStringLiteral("gone"))) File.write((Entry + u'\n').toUtf8());
       for (int I = 0; I < 30; ++I) File.write(Folder.toUtf8() + "/notes " + QByteArray::number(I) + ".txt\n");
       File.close();
       std::vector<TPlaylistIOEntry> Entries;
       Module.LoadPlaylistFile(List, Entries, -1);
     }},
    // Whatever a message holds, the box keeps to the screen: long lines and many of them.
    {"AnyLongText",
     [](auto&, auto&) {
       platform::dialogs().MessageDlg(Files(120).join(QStringLiteral("  ")).repeated(2), platform::MsgType::Error,
                                      platform::MsgButton::Yes | platform::MsgButton::No | platform::MsgButton::Cancel);
     }},
};

// One row of the table, on the screen the run was started with.
class LongMessageOnTheScreen : public StandardDatabase {
 public:
  explicit LongMessageOnTheScreen(const MessageCase& Case) : case_(Case) {}

  void TestBody() override {
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), RequestedScreenSize())
        << "the run is not on the screen it was started for";
    auto Module = Start();
    QtDialogs Boxes;
    platform::Dialogs* Before = platform::setDialogs(&Boxes);
    const QString Name = QString::fromLatin1(case_.name);
    QString Fault = QStringLiteral("no message box was shown");
    QTimer Watch;
    Watch.setInterval(10);
    QObject::connect(&Watch, &QTimer::timeout, [&] {
      auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!Box) return;
      Watch.stop();
      for (int I = 0; I < 5; ++I) QCoreApplication::processEvents();
      Fault = MessageBoxFault(*Box);
      SaveShot(Box, QStringLiteral("long_message_%1x%2%3_%4")
                        .arg(kSmallScreen.width())
                        .arg(kSmallScreen.height())
                        .arg(RunsUnderWindowManager() ? QStringLiteral("_openbox") : QString(), Name));
      Box->buttons().value(0)->click();
    });
    Watch.start();
    case_.show(*Module, sandbox.path());
    platform::setDialogs(Before);
    EXPECT_EQ(Fault.toStdString(), "") << case_.name;
  }

 private:
  MessageCase case_;
};

// The table's rows exist only in a run on a screen of a set size.
[[maybe_unused]] const bool kLongMessagesRegistered = RegisterOnScreen<LongMessageOnTheScreen>("LongMessageOnTheScreen", kMessages);

void ExpectAllPassed(const ScreenRun& Run) { ExpectScreenRunPassed(Run, qsizetype(std::size(kMessages))); }

TEST(LongMessagesOnSmallScreens, EveryListOfFilesFitsAn800x600ScreenUnderOpenboxWithItsButtonsInSight) {
  ExpectAllPassed(RunUnderWindowManager(kSmallScreen, QStringLiteral("LongMessageOnTheScreen.*")));
}

TEST(LongMessagesOnSmallScreens, EveryListOfFilesFitsAn800x600OffscreenScreenWithItsButtonsInSight) {
  ExpectAllPassed(RunOnScreen(kSmallScreen, QStringLiteral("LongMessageOnTheScreen.*")));
}

}  // namespace
