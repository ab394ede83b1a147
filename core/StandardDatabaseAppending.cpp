// The adds whose files were looked for on a worker thread: their entries are appended and
// stored a slice at a time (TStandardDatabaseDataModule::EntriesAppendedAtOnce). Storing
// 100,000 entries' rows takes a good part of a second, on the row writer's thread; in slices
// the window answers in between, and the entries stored so far outlive a crash. The add ends
// (the busy cursor goes) once the row writer has written its last slice.
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "core/PlaylistRowWriter.h"
#include "core/ProgressScope.h"
#include "core/SelectionReport.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/VantorInterfaceUnit.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/steady_read.h"

void TStandardDatabaseDataModule::AppendInSlices(TAppending Add) {
  Appending.push_back(std::move(Add));
  // An add that comes while another one's slices are under way waits its turn: the entries
  // stand in the order of the commands.
  if (Appending.size() == 1) AppendNextSlice();
}

void TStandardDatabaseDataModule::AppendNextSlice() {
  if (Appending.empty()) return;
  // A write that waits for another program's lock runs the window's events meanwhile: the
  // next slice is stored after that write, never inside it.
  if (platform::isWaitingForFile()) {
    QTimer::singleShot(platform::Connection::kLockPollMs, this, &TStandardDatabaseDataModule::AppendNextSlice);
    return;
  }
  TAppending& add = Appending.front();
  const size_t end = std::min(add.Items.size(), add.Next + size_t(std::max(EntriesAppendedAtOnce, 1)));
  // The playlist is looked up by its ID every time: it may have gone in between.
  if (TPlaylistEx* playlist = FindPlaylist(add.ID)) {
    const int from = playlist->GetCount();
    AppendStorable(*playlist, add.Items, add.Next, end);
    // Stored now: the additions must outlive a crash or a power loss, not wait for the exit.
    // A store that failed was said once; the rest stays in memory for the next write.
    if (playlist->GetCount() > from) {
      emit PlaylistEntriesAppended(add.ID, from);
      if (add.Unstored)
        emit PlaylistChanged(add.ID);
      else if (!SavePlaylist(add.ID))
        add.Unstored = true;
    }
    // The texts are written once, a moment after the last slice.
    if (TextsTimer.isActive()) TextsTimer.start();
  }
  add.Next = end;
  IMainForm* main = MainForm();
  if (add.Next < add.Items.size()) {
    if (main)
      main->SetStatusText(QStringLiteral("Adding %1 files to the playlist: %2 stored...").arg(add.Items.size()).arg(add.Next), 1);
    QTimer::singleShot(0, this, &TStandardDatabaseDataModule::AppendNextSlice);
    return;
  }
  TAppending done = std::move(add);
  Appending.pop_front();
  done.LastBatch = LastRowBatch;
  if (RowWriter && RowWriter->Through() < done.LastBatch) {
    // Its last rows are being written: it ends when they are (RowWriterDone).
    if (main) main->SetStatusText(QStringLiteral("Adding %1 files to the playlist: storing...").arg(done.Items.size()), 1);
    Storing.push_back(std::move(done));
  } else {
    AppendingDone(done);
  }
  if (!Appending.empty()) QTimer::singleShot(0, this, &TStandardDatabaseDataModule::AppendNextSlice);
}

void TStandardDatabaseDataModule::AppendingDone(const TAppending& Add) {
  if (IMainForm* main = MainForm(); main && Appending.empty() && Storing.empty()) main->SetStatusText(QString(), 1);
  QGuiApplication::restoreOverrideCursor();
  // Files another program took away are left out, and the user hears which.
  ReportUnavailableFiles(Add.Missing, Add.Selected, !Add.Items.empty());
  const qint32 id = Add.ID;
  // The playlist is shown in a turn of its own: the window answers in between.
  QTimer::singleShot(0, this, [this, id] {
    if (IMainForm* main = MainForm()) main->SelectPlaylist(id);
    emit SelectionAddedToPlaylist(id);
  });
}

bool TStandardDatabaseDataModule::WaitForLook(const TLookingForFiles& Look) {
  // Through the file waiter: the window paints, and after a moment the sign shows with
  // Stop Waiting (a folder on a network that does not answer would hold the look for good).
  platform::FileWaits waits(Look.Items.empty() ? QString() : QFileInfo(Look.Items.front().FileName).path());
  while (!Look.Worker->isFinished())
    if (!waits.wait(platform::FileWait::Looking, kLookWaitMs)) return false;
  return true;
}

void TStandardDatabaseDataModule::LeaveLook(const std::shared_ptr<TLookingForFiles>& Look) {
  QThread* worker = Look->Worker;
  // It ends when its look does, reading the look's files until then: the look stays with it.
  connect(worker, &QThread::finished, worker, [worker, Look] { worker->deleteLater(); });
  LookingForFiles.erase(std::find(LookingForFiles.begin(), LookingForFiles.end(), Look));
  QGuiApplication::restoreOverrideCursor();
  const TPlaylistEx* playlist = FindPlaylist(Look->ID);
  platform::dialogs().MessageDlg(
      QStringLiteral("Vantor2 stopped looking for the %1 files of an add to the playlist \"%2\": none of them was "
                     "added.")
          .arg(Look->Items.size())
          .arg(playlist ? playlist->DisplayName : QString()),
      platform::MsgType::Warning, platform::MsgButton::OK);
}

void TStandardDatabaseDataModule::FinishAppending() {
  // A look that has not reported back yet is waited for: the user's command is done whole
  // before the program ends, after the adds that came before it; or the user stops waiting
  // for it, and its files are left out.
  if (!LookingForFiles.empty()) {
    const WaitCursor busy;
    while (!LookingForFiles.empty()) {
      const std::shared_ptr<TLookingForFiles> look = LookingForFiles.front();
      // Taken by the exit: its report, should it come during the wait, finds it so.
      look->Taken = true;
      if (!WaitForLook(*look)) {
        LeaveLook(look);
        continue;
      }
      look->Worker->wait();  // its run is over: only its thread's last steps are left
      delete look->Worker;  // ended: its report, if one is queued, finds the look taken
      Appending.push_back(TakeFoundFiles(*look));
    }
  }
  for (TAppending& add : Appending) {
    if (TPlaylistEx* playlist = FindPlaylist(add.ID)) {
      const int from = playlist->GetCount();
      AppendStorable(*playlist, add.Items, add.Next, add.Items.size());
      if (playlist->GetCount() > from) emit PlaylistEntriesAppended(add.ID, from);
    }
    add.Next = add.Items.size();
    ReportUnavailableFiles(add.Missing, add.Selected, !add.Items.empty());
    QGuiApplication::restoreOverrideCursor();
  }
  Appending.clear();
  // Their rows are written before the exit's write.
  for (const TAppending& add : Storing) {
    ReportUnavailableFiles(add.Missing, add.Selected, !add.Items.empty());
    QGuiApplication::restoreOverrideCursor();
  }
  Storing.clear();
  if (IMainForm* main = MainForm()) main->SetStatusText(QString(), 1);
}
