// A request to end (SIGTERM, as a session's end sends) while another program -- python's
// sqlite3 with a transaction begun BEGIN IMMEDIATE -- holds the standard database: the real
// main window ends the way a user's quit ends it, its write of the playlists waiting with its
// sign, the window's events going on, until the other program lets go; then the playlists
// are stored (python's sqlite3 reads them) and the event loop's end is the program's.
#include <gtest/gtest.h>

#include <csignal>

#include "app/TerminationSignals.h"
#include "core/SettingsWaitSign.h"
#include "mainwindow/main_form_fixture.h"
#include "support/database_lock_holder.h"
#include "support/settings_wait_sign.h"
#include "support/stored_playlists.h"

using TerminationWithTheDatabaseHeld = MainWindow;

TEST_F(TerminationWithTheDatabaseHeld, TheEndsWriteWaitsWithItsSignAndStoresOnceLetGo) {
  const QString song = CopiesIn(sandbox.path() + QStringLiteral("/music"), kMp3, {QStringLiteral("One.mp3")}).first();
  auto form = Open();
  TPlaylistEx* playlist = form->GetStandardDataModule()->GetDefaultPlaylist();
  ASSERT_NE(playlist, nullptr);
  const qint32 id = playlist->ID;
  // A change held in memory for the end's write to store.
  playlist->Add(song, 3);

  DatabaseLockHolder holder;
  ASSERT_TRUE(holder.hold(DatabasePath())) << "/usr/bin/python3 is needed";
  TSettingsWaitSign sign;
  bool letGo = false;
  WaitSignWatch watch([&](QPushButton*) { letGo = holder.letGo(); });
  TerminationSignals termination;
  QTimer::singleShot(0, [&] {
    termination.EventLoopRunning();
    std::raise(SIGTERM);
  });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(termination.Requested());
  EXPECT_TRUE(watch.seen) << "the end showed no sign of its wait";
  EXPECT_TRUE(letGo);
  EXPECT_EQ(StoredPlaylistFiles(id), QStringList{song});
  EXPECT_FALSE(std::any_of(dialogs.shown.begin(), dialogs.shown.end(),
                           [](const QString& Text) { return Text.contains(QStringLiteral("could not")); }))
      << dialogs.shown.join(u'\n').toStdString();
}
