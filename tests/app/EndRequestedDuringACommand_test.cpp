// A request to end (SIGTERM, as a session's end sends it; once, or twice as a session that
// grows impatient sends it) while the real main window runs a command: the add-to-database
// assistant at work on 600 songs, or Preferences' OK waiting for another program that
// rewrites the settings file in place and pauses. The command ends as the user's own Cancel
// would end it (the add stopped, keeping nothing, and said), or finishes whole (the
// preferences saved once that program is done, its wait showing its sign meanwhile); then
// the event loop ends with exit code 0, the main window stores what the end stores (a
// playlist change held in memory, read back by python's sqlite3), and its modules go as the
// program's end lets them go. A second signal changes nothing of that. Closing the running
// assistant (as Alt+F4 closes it) stops the add as Cancel does and says so.
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <functional>

#include "app/TerminationSignals.h"
#include "core/ProgramEnd.h"
#include "core/SettingsWaitSign.h"
#include "library/AddToDatabaseWizardForm.h"
#include "library/AddToDatabaseWizardPages.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "mainwindow/PreferencesToolBaseFormUnit.h"
#include "mainwindow/main_form_fixture.h"
#include "platform/registry.h"
#include "support/event_wait.h"
#include "support/file_bytes.h"
#include "support/settings_rewriter.h"
#include "support/settings_wait_sign.h"

namespace {

constexpr int kSongs = 600;
// The event loop's code when it did not end within the ceiling.
constexpr int kNeverEnded = 77;

// The records of the library file, counted by python's sqlite3; -1 when it could not count.
int RecordsCountedByPython(const QString& Library) {
  const PeerResult r = runPython(R"py(
import sqlite3, sys
print(sqlite3.connect(sys.argv[1]).execute("SELECT count(*) FROM tblDetail").fetchone()[0])
)py",
                                 {Library});
  return r.ran && r.exitCode == 0 ? r.out.trimmed().toInt() : -1;
}

// The value of Name in the settings file, read by python; empty when it holds none.
QString StoredValueReadByPython(const QString& File, const QString& Name) {
  const PeerResult r = runPython(R"py(
import re, sys
found = re.findall(rb'^"' + re.escape(sys.argv[2].encode()) + rb'"="([^"]*)"', open(sys.argv[1], 'rb').read(), re.M)
print(found[-1].decode() if found else '')
)py",
                                 {File, Name});
  return r.ran && r.exitCode == 0 ? r.out.trimmed() : QString();
}

// The top-level window of that class on screen; null when none is.
template <class Form>
Form* Shown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* form = qobject_cast<Form*>(w); form && form->isVisible()) return form;
  return nullptr;
}

}  // namespace

class EndRequestedDuringACommand : public MainWindow {
 protected:
  // The main window with a change of the default playlist held in memory, for the end's
  // write to store.
  void OpenWithHeldPlaylistChange() {
    song = sandbox.path() + QStringLiteral("/held/Held.mp3");
    if (!QFileInfo::exists(song)) CopiesIn(sandbox.path() + QStringLiteral("/held"), kMp3, {QStringLiteral("Held.mp3")});
    form = Open();
    form->show();
    TPlaylistEx* playlist = form->GetStandardDataModule()->GetDefaultPlaylist();
    ASSERT_NE(playlist, nullptr);
    playlistID = playlist->ID;
    playlist->RemoveIf([](const TPlaylistItemEx&) { return true; });
    playlist->Add(song, 3);
  }

  // The program's run from its event loop on, as the main routine runs it: the termination
  // signals installed, Command started from the loop, then the window gone. Watch runs at
  // every turn of the window's events meanwhile. The loop's exit code.
  int RunToTheEnd(const std::function<void()>& Command, const std::function<void()>& Watch) {
    TerminationSignals termination;
    TSettingsWaitSign sign;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, Watch);
    watch.start();
    QTimer::singleShot(0, [&] {
      termination.EventLoopRunning();
      Command();
    });
    QTimer ceiling;
    ceiling.setSingleShot(true);
    QObject::connect(&ceiling, &QTimer::timeout, [] { QCoreApplication::exit(kNeverEnded); });
    ceiling.start(2 * kEventCeilingMs);
    const int code = QApplication::exec();
    watch.stop();
    ceiling.stop();
    requests = ProgramEnd::Requests();
    library = form->GetVantorDataModule()->Database().path();
    form.reset();
    return code;
  }

  // kSongs copies of the sample song, for an add that takes many turns of the window's events.
  QStringList Songs() const {
    QStringList names;
    for (int i = 0; i < kSongs; ++i) names << QStringLiteral("%1.mp3").arg(i, 4, 10, QLatin1Char('0'));
    return CopiesIn(sandbox.path() + QStringLiteral("/music"), kMp3, names);
  }

  std::unique_ptr<TVantorMainForm> form;
  QString song;
  qint32 playlistID = 0;
  int requests = 0;
  QString library;
};

// Add To Database of 600 songs, the request coming once the assistant is at work.
TEST_F(EndRequestedDuringACommand, AnAddToDatabaseStopsAsItsCancelSaysSoAndTheProgramEnds) {
  const QStringList songs = Songs();
  for (const int signalsSent : {1, 2}) {
    SCOPED_TRACE(signalsSent == 1 ? "one signal" : "two signals");
    dialogs.shown.clear();
    ASSERT_NO_FATAL_FAILURE(OpenWithHeldPlaylistChange());
    TVantorDataModule* module = form->GetVantorDataModule();
    const qint64 records = module->AddAudioFileLibrary(QStringLiteral("Records %1").arg(signalsSent));
    const qint64 volume = module->AddVolume(records, QStringLiteral("Disc"), 0);
    bool started = false, sent = false;
    QString statusAtSignal;
    const int code = RunToTheEnd(
        [&] { form->ActionDataModule->findChild<QAction*>(QStringLiteral("actAddToDatabaseAssistant"))->trigger(); },
        [&] {
          auto* assistant = Shown<TAddToDataBaseBaseForm>();
          if (!assistant) return;
          if (!started) {
            started = true;
            assistant->AddToDatabaseAddFilesFrame1->ShowTarget(records, volume);
            for (const QString& file : songs) assistant->AddToDatabaseAddFilesFrame1->AddEntry(file);
            assistant->AddToDatabaseAddFilesFrame1->UpdateNextButton();
            // Next, then Finish: the add runs.
            QMetaObject::invokeMethod(assistant, [assistant] {
              assistant->NextButton->click();
              assistant->NextButton->click();
            }, Qt::QueuedConnection);
            return;
          }
          const QString status = assistant->findChild<QLabel*>(QStringLiteral("StatusLabel"))->text();
          if (sent || !assistant->Running() || !status.startsWith(QStringLiteral("Reading Items - Record ")) ||
              status.startsWith(QStringLiteral("Reading Items - Record 0 ")))
            return;
          sent = true;
          statusAtSignal = status;
          for (int i = 0; i < signalsSent; ++i) std::raise(SIGTERM);
        });
    EXPECT_EQ(code, 0) << "the event loop did not end";
    ASSERT_TRUE(sent) << "the add never ran";
    EXPECT_EQ(requests, signalsSent);
    EXPECT_EQ(RecordsCountedByPython(library), 0) << "stopped at " << statusAtSignal.toStdString();
    const QString said = dialogs.shown.join(QStringLiteral("\n"));
    EXPECT_TRUE(said.contains(QStringLiteral("was stopped before it was done: none of the 600 files")))
        << said.toStdString();
    EXPECT_EQ(StoredPlaylistFiles(playlistID), QStringList{song}) << "the end's write of the playlists";
  }
}

// Preferences > OK with a changed value, the settings file being rewritten in place by
// another program that pauses (it holds the file open for writing): the request comes while
// the save waits for it with its sign.
TEST_F(EndRequestedDuringACommand, APreferencesSaveWaitingForAnotherProgramFinishesAndThenTheProgramEnds) {
  const QString settingsFile = platform::registryFile(platform::RegRoot::CurrentUser);
  for (const int signalsSent : {1, 2}) {
    SCOPED_TRACE(signalsSent == 1 ? "one signal" : "two signals");
    dialogs.shown.clear();
    ASSERT_NO_FATAL_FAILURE(OpenWithHeldPlaylistChange());
    const QString email = QStringLiteral("listener%1@example.org").arg(signalsSent);
    const QString theirs = sandbox.path() + QStringLiteral("/theirs.reg");
    const QString go = sandbox.path() + QStringLiteral("/go%1").arg(signalsSent);
    QProcess rewriter;
    bool clicked = false, sent = false, goneOn = false, stillSavingAfterTheSignals = false;
    int turnsAfterTheSignals = 0;
    const int code = RunToTheEnd([&] { form->findChild<QAction*>(QStringLiteral("actPreferences"))->trigger(); },
                                 [&] {
                                   auto* preferences = Shown<TPreferencesToolBaseForm>();
                                   if (!clicked) {
                                     if (!preferences) return;
                                     clicked = true;
                                     preferences->CDDBEmailEdit->setText(email);
                                     // The file as it stands, rewritten in place by that program.
                                     writeFile(theirs, readFileBytes(settingsFile));
                                     if (!StartPausedRewrite(rewriter, settingsFile, theirs,
                                                             RewritePause::AfterALineEnd, go))
                                       return;
                                     QMetaObject::invokeMethod(preferences, [preferences] {
                                       preferences->OKButton->click();
                                     }, Qt::QueuedConnection);
                                     return;
                                   }
                                   if (!sent) {
                                     if (!SettingsWaitStopButton()) return;
                                     sent = true;
                                     for (int i = 0; i < signalsSent; ++i) std::raise(SIGTERM);
                                     return;
                                   }
                                   // Many turns of the end's looks later, the save still waits.
                                   if (goneOn || ++turnsAfterTheSignals < 200) return;
                                   goneOn = true;
                                   stillSavingAfterTheSignals = preferences && SettingsWaitStopButton();
                                   writeFile(go, "go");
                                 });
    writeFile(go, "go");
    ASSERT_TRUE(rewriter.state() == QProcess::NotRunning || rewriter.waitForFinished(kEventCeilingMs));
    EXPECT_EQ(code, 0) << "the event loop did not end";
    ASSERT_TRUE(sent) << "the save never waited";
    EXPECT_TRUE(stillSavingAfterTheSignals) << "the save's wait was cut short";
    EXPECT_EQ(requests, signalsSent);
    EXPECT_EQ(StoredValueReadByPython(settingsFile, QStringLiteral("CDDB Email")), email);
    EXPECT_EQ(StoredPlaylistFiles(playlistID), QStringList{song}) << "the end's write of the playlists";
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(QStringLiteral("\n")).toStdString();
  }
}

// The running assistant's window closed (Alt+F4): the add stops as Cancel stops it, keeping
// nothing, and says so; the program goes on.
TEST_F(EndRequestedDuringACommand, ClosingTheRunningAssistantStopsTheAddAndSaysSo) {
  const QStringList songs = Songs();
  form = Open();
  form->show();
  TVantorDataModule* module = form->GetVantorDataModule();
  const qint64 records = module->AddAudioFileLibrary(QStringLiteral("Records"));
  const qint64 volume = module->AddVolume(records, QStringLiteral("Disc"), 0);
  TAddToDataBaseBaseForm assistant(form.get(), form->GetGeneralDataModule(), module);
  assistant.show();
  assistant.AddToDatabaseAddFilesFrame1->ShowTarget(records, volume);
  for (const QString& file : songs) assistant.AddToDatabaseAddFilesFrame1->AddEntry(file);
  assistant.AddToDatabaseAddFilesFrame1->UpdateNextButton();
  bool closed = false;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const QString status = assistant.findChild<QLabel*>(QStringLiteral("StatusLabel"))->text();
    if (closed || !assistant.Running() || status.startsWith(QStringLiteral("Reading Items - Record 0 "))) return;
    closed = true;
    assistant.close();
  });
  watch.start();
  assistant.NextButton->click();
  assistant.NextButton->click();
  watch.stop();
  ASSERT_TRUE(closed) << "the add never ran";
  EXPECT_EQ(assistant.result(), QDialog::Rejected);
  EXPECT_FALSE(assistant.isVisible());
  EXPECT_EQ(RecordsCountedByPython(module->Database().path()), 0);
  ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join(QStringLiteral("\n")).toStdString();
  EXPECT_EQ(dialogs.shown[0], QStringLiteral("Adding the files to the volume \"Disc\" was stopped before it was done: "
                                             "none of the 600 files was added to the database."));
  EXPECT_TRUE(form->isVisible()) << "closing the assistant is no end of the program";
}

// Add To Default Playlist of a volume whose files are looked for on a worker thread, the look
// held as a folder on a network that does not answer holds it, and the window closed: the
// end's wait for the look paints and shows its sign; Stop Waiting ends it, the playlists are
// stored without that add's files, and the user is told they were not added.
TEST_F(EndRequestedDuringACommand, TheEndsWaitForALookForFilesShowsItsSignAndCanBeStopped) {
  const QStringList songs = CopiesIn(sandbox.path() + QStringLiteral("/volume"), kMp3,
                                     {QStringLiteral("1.mp3"), QStringLiteral("2.mp3"), QStringLiteral("3.mp3")});
  ASSERT_NO_FATAL_FAILURE(OpenWithHeldPlaylistChange());
  ASSERT_NE(OpenDatabaseViewOnVolume(*form, songs), nullptr);
  form->GetActiveContainer()->SelectAll();
  const int lookedForAtOnce = std::exchange(TStandardDatabaseDataModule::FilesLookedForAtOnce, 1);
  std::mutex lock;
  std::condition_variable letGo;
  bool released = false;
  TStandardDatabaseDataModule::LookingForFilesGate = [&] {
    std::unique_lock<std::mutex> hold(lock);
    letGo.wait_for(hold, std::chrono::milliseconds(kEventCeilingMs), [&] { return released; });
  };
  const auto release = [&] {
    const std::lock_guard<std::mutex> hold(lock);
    released = true;
    letGo.notify_all();
  };
  TSettingsWaitSign sign;
  Named<QAction>(*form->ActionDataModule, "actAddToDefaultPlaylist")->trigger();
  TStandardDatabaseDataModule::FilesLookedForAtOnce = lookedForAtOnce;
  TStandardDatabaseDataModule::LookingForFilesGate = nullptr;
  int turnsWithTheSign = 0;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    // The window's events run while it waits: after some turns with the sign, Stop Waiting.
    if (QPushButton* stop = WaitStopButton(QStringLiteral("LookWaitForm")); stop && ++turnsWithTheSign == 50)
      stop->click();
  });
  watch.start();
  form->close();
  watch.stop();
  release();
  EXPECT_GE(turnsWithTheSign, 50) << "the end's wait showed no sign";
  const QString said = dialogs.shown.join(QStringLiteral("\n"));
  EXPECT_TRUE(said.contains(QStringLiteral("stopped looking for the 3 files of an add to the playlist")))
      << said.toStdString();
  EXPECT_EQ(StoredPlaylistFiles(playlistID), QStringList{song}) << "the end's write of the playlists";
  form.reset();
}
