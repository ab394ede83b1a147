// A tag save on the window's thread into a folder where a save of another process of the
// program has the turn (the tag_save_probe helper, stopped there) waits for it with the sign
// ("SaveWaitForm"), the window's events running meanwhile: once the other save goes on, the tag
// is saved, as mutagen reads it; Stop Waiting refuses the save with a message, and the song is
// left as it is.
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/CacheHandler.h"
#include "core/SettingsWaitSign.h"
#include "support/event_wait.h"
#include "support/file_bytes.h"
#include "support/group_member_save.h"
#include "support/mutagen_peer.h"
#include "support/scripted_dialogs.h"
#include "support/settings_wait_sign.h"
#include "support/stopped_save.h"
#include "support/xdg_sandbox.h"
#include "tags/MP3Object.h"

namespace {

// The tag cache's commit of `title` into `song`, as the tag editors save.
quint8 commitTitle(const QString& song, const QString& title) {
  QTemporaryDir cache;
  const QString tagFile = cache.filePath(QStringLiteral("{A}.ID32"));
  TMP3Object tag;
  tag.SetTitle(title);
  if (!tag.SaveID32(tagFile)) return CommitWriteFailed;
  return TCacheHandler(TCacheHandler::MinimumPadding, false, false, {}).Commit(song, tagFile, QString());
}

QString titleOf(const QString& song) {
  const auto read = peer::runMutagen(kTitleAndLengthScript, {song});
  return read ? read->object()["title"].toString() : QStringLiteral("(unread)");
}

}  // namespace

TEST(SaveTurnWait, ATagSaveWaitsWithTheSignForAnotherSaveInTheFolderAndCanBeStopped) {
  ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
  XdgSandbox sandbox;
  QTemporaryDir music;
  const QString song = music.filePath(QStringLiteral("song.mp3")), other = music.filePath(QStringLiteral("other.mp3"));
  const QString go = music.filePath(QStringLiteral("go"));
  for (const QString& path : {song, other}) {
    writeFile(path, readFileBytes(QStringLiteral(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3")));
    ASSERT_TRUE(peer::runMutagen(kUnpaddedTitleScript, {path, QStringLiteral("Old")}));
  }
  TSettingsWaitSign sign;
  ScriptedDialogs dialogs;
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped ? "Stop Waiting pressed" : "the other save goes on");
    QFile::remove(go);
    QProcess probe;
    ASSERT_EQ(startStoppedSave(probe, other, QStringLiteral("The other save's title"), "sweeping", go), music.path())
        << "the other save did not stop with the folder's turn";
    dialogs.shown.clear();
    WaitSignWatch watch(
        [&](QPushButton* stop) {
          if (stopped)
            stop->click();
          else
            writeFile(go, "go");
        },
        QStringLiteral("SaveWaitForm"));
    const quint8 done = commitTitle(song, stopped ? QStringLiteral("Stopped") : QStringLiteral("Waited"));
    EXPECT_EQ(watch.signs, 1);
    EXPECT_GT(watch.answered, 0) << "the window's events did not run while the save waited";
    if (stopped) {
      EXPECT_EQ(done, CommitWriteFailed);
      EXPECT_TRUE(dialogs.shown.join(u' ').contains(QStringLiteral("the wait for another save into its folder was stopped")))
          << dialogs.shown.join(u' ').toStdString();
      writeFile(go, "go");
    } else {
      EXPECT_EQ(done, CommitDone) << dialogs.shown.join(u' ').toStdString();
    }
    // The wait's events may have seen it end already.
    ASSERT_TRUE(probe.state() == QProcess::NotRunning || probe.waitForFinished(kEventCeilingMs));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(titleOf(other), QStringLiteral("The other save's title"));
    EXPECT_EQ(titleOf(song), QStringLiteral("Waited"));
  }
}
