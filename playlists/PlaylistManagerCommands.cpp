// The playlist manager's commands: creating, editing, removing and activating playlists,
// filling them from files, folders and playlist files, importing and exporting.

#include <QFileInfo>
#include <QLineEdit>
#include <QComboBox>
#include <QListView>

#include "core/GeneralDataModule.h"
#include "core/OpenDialog.h"
#include "core/ProgressKinds.h"
#include "core/ProgressScope.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/TextHelpers.h"
#include "core/VantorInterfaceUnit.h"
#include "online/GetInternetCoverBaseFormUnit.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "playback/PlaylistFileKinds.h"
#include "playlists/AddPlaylistToolBaseFormUnit.h"
#include "playlists/ExportMultiplePlaylistsToolFormUnit.h"
#include "playlists/ExportPLSToolBaseFormUnit.h"
#include "playlists/ImportPLSToolBaseFormUnit.h"
#include "playlists/PlaylistManagerCardModel.h"
#include "playlists/PlaylistManagerPlaylistFrameUnit.h"
#include "playlists/PlaylistManagerStore.h"

namespace {

// A cancel is looked for before the entries at index 31, 63, 95 and so on, so a list of 31 entries
// or fewer is added without asking once.
constexpr int kEntriesPerCancelCheck = 32;

// Gathers the files of Folder for each mask in turn (in the order of the masks).
QStringList GatherFiles(TGeneralDataModule& General, const QString& Folder, const QString& Masks, bool Recurse) {
  QStringList files;
  for (const QString& mask : Masks.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    // The module's file list and mask are shared state. Emptying the list before each search keeps
    // the copy taken below to this mask's files; otherwise the files of the earlier masks would be
    // copied again. Duplicates are not dropped here: a file found under two masks is listed twice.
    General.ClearFiles();
    General.FileMask = mask.trimmed();
    if (Recurse)
      General.AddFilesOfTree(Folder);
    else
      General.AddFilesOfFolder(Folder);
    files << General.FileList;
  }
  // Leaves the shared list empty, so the next user of the module does not start with these files.
  General.ClearFiles();
  return files;
}

// "/music//" becomes "/music", while a lone "/" stays, as the size test keeps the last character.
// An empty path comes back empty.
QString WithoutTrailingSlash(QString Folder) {
  while (Folder.size() > 1 && Folder.endsWith(QLatin1Char('/'))) Folder.chop(1);
  return Folder;
}

}  // namespace

// Writing

void TPlaylistManagerPlaylistFrame::StorePlaylist(int PlaylistID) {
  TStandardDatabaseDataModule* module = Module();
  if (!module) return;
  module->SavePlaylist(PlaylistID);  // reports a failure itself
  // The card is refreshed whether or not the save went through, because the playlist in memory has
  // changed in either case.
  RefreshPlaylist(PlaylistID);
}

// An unknown id or an absent module counts as 0, so the comparison in FinishAdding then finds
// nothing new.
int TPlaylistManagerPlaylistFrame::CountOf(qint32 PlaylistID) const {
  const TStandardDatabaseDataModule* module = Module();
  const TPlaylistEx* playlist = module ? module->FindPlaylist(PlaylistID) : nullptr;
  return playlist ? playlist->GetCount() : 0;
}

// From is the number of entries before the adding began, and so the index of the first new one.
// With 10 entries before and 13 after, the signal carries 10 and stands for the entries 10 to 12.
// Callers must therefore take the count before they add anything.
void TPlaylistManagerPlaylistFrame::FinishAdding(qint32 PlaylistID, int From) {
  // The view's list, when it shows the playlist the files went to, takes the entries added
  // as rows at its end; the rows it shows keep what was read of their files.
  if (TStandardDatabaseDataModule* module = Module(); module && CountOf(PlaylistID) > From)
    emit module->PlaylistEntriesAppended(PlaylistID, From);
  // Storing comes after the signal and also happens when nothing was added.
  StorePlaylist(PlaylistID);
}

// Adding files

bool TPlaylistManagerPlaylistFrame::AppendEntries(qint32 PlaylistID, const std::vector<TPlaylistIOEntry>& Entries,
                                                  ProgressScope* Progress) {
  // False means that the playlist was not found or the user cancelled. The entries added before a
  // cancel stay in the playlist, and nothing is saved here: that is left to the callers. Without a
  // Progress the loop runs to its end.
  TStandardDatabaseDataModule* module = Module();
  TPlaylistEx* playlist = module ? module->FindPlaylist(PlaylistID) : nullptr;
  if (!playlist) return false;
  for (size_t i = 0; i < Entries.size(); ++i) {
    if (Progress && i % kEntriesPerCancelCheck == kEntriesPerCancelCheck - 1 && Progress->Cancelled()) return false;
    // A playlist keeps entries whose files are missing: "Remove Unavailable Files" is there
    // for them. Only names it could not store are left out.
    const TPlaylistIOEntry& entry = Entries[i];
    if (!TStandardDatabaseDataModule::IsStorablePlaylistFileName(entry.Path)) continue;
    // A file that exists is added through the module's length reader; for a missing one the length
    // written in the playlist file is all there is.
    if (QFileInfo(entry.Path).isFile()) playlist->AddFromFile(entry.Path, module->SongLengthReader, entry.Title);
    else playlist->Add(entry.Path, entry.Length, entry.Title);
    // Both ways of adding put the entry at the end, so the last item is the one just added.
    TPlaylistItemEx* added = playlist->GetItem(playlist->GetCount() - 1);
    // When no length could be had from the file itself, the one from the playlist file fills in: a
    // length of 0 after reading and 215 in the list gives 215.
    if (added->Length <= 0) added->Length = entry.Length;
  }
  return true;
}

bool TPlaylistManagerPlaylistFrame::ReadPlaylistFileInto(qint32 PlaylistID, const QString& File,
                                                         ProgressScope* Progress) {
  TStandardDatabaseDataModule* module = Module();
  if (!module) return false;
  std::vector<TPlaylistIOEntry> entries;
  // The id goes along here, unlike in AddFileOrList, which passes -1 to keep the playlist's
  // picture as it is.
  module->LoadPlaylistFile(File, entries, PlaylistID);
  // A file that yields no entries still counts as finished (true); false comes from a cancel or a
  // missing playlist.
  return AppendEntries(PlaylistID, entries, Progress);
}

// Changes the playlist in memory only. The callers add a whole batch this way and then call
// FinishAdding once, which tells the view and saves.
void TPlaylistManagerPlaylistFrame::AddFileOrList(const QString& File, qint32 PlaylistID) {
  TStandardDatabaseDataModule* module = Module();
  TPlaylistEx* playlist = module ? module->FindPlaylist(PlaylistID) : nullptr;
  if (!playlist) return;
  // The file's name decides: a playlist file is opened and its entries are added one by one, while
  // any other name is added as a single file.
  if (!IsPlaylistFileName(File)) {
    module->AddFileToPlaylist(File, *playlist);
    return;
  }
  // The entries join the playlist as an import would add them; its picture stays.
  std::vector<TPlaylistIOEntry> entries;
  module->LoadPlaylistFile(File, entries, -1);
  // With no progress passed, one playlist file is taken whole; AddFilesToSelected looks for a
  // cancel only between files.
  AppendEntries(PlaylistID, entries, nullptr);
}

void TPlaylistManagerPlaylistFrame::AddFilesToSelected(const QStringList& Files) {
  // The id is read once, so that the counting, the adding and the storing all concern the same
  // playlist.
  const qint32 id = GetSelectedPlaylistID();
  if (id == -1 || Files.isEmpty()) return;
  const int from = CountOf(id);
  {
    // The inner block ends the wait cursor and the progress display before FinishAdding saves and
    // possibly reports a failure.
    WaitCursor cursor;
    ProgressScope progress(General(), ProgressKind::ScanningFolders, int(Files.size()), true);
    for (int i = 0; i < Files.size(); ++i) {
      if (progress.Cancelled()) break;  // what was added stays
      if (Files[i].isEmpty()) continue;
      AddFileOrList(Files[i], id);
      progress.Update(i + 1, Files[i]);
    }
  }
  FinishAdding(id, from);
}

void TPlaylistManagerPlaylistFrame::AddDirectoryToSelected(const QString& Folder, const QString& Filter, bool Recurse) {
  TGeneralDataModule* general = General();
  // Checked before the search, so that a large folder tree is not read when there is no playlist
  // to take the files.
  if (!general || GetSelectedPlaylistID() == -1) return;
  AddFilesToSelected(GatherFiles(*general, TGeneralDataModule::IncludeBackslash(Folder), Filter, Recurse));
}

void TPlaylistManagerPlaylistFrame::AddDroppedFiles(int PlaylistID, const QStringList& Files) {
  TStandardDatabaseDataModule* module = Module();
  TPlaylistEx* playlist = module ? module->FindPlaylist(PlaylistID) : nullptr;
  if (!playlist) return;
  // The target is the card under the drop, which need not be the selected one. Its count is taken
  // before the first file goes in, as FinishAdding needs it.
  const int from = playlist->GetCount();
  QStringList refused;
  for (const QString& file : Files) {
    if (IsPlaylistFileName(file) || IsSupportedAudioFile(file))
      AddFileOrList(file, PlaylistID);
    else
      refused << file;
  }
  // The accepted files are stored before the message appears, so they do not wait for the user to
  // close it.
  FinishAdding(PlaylistID, from);
  if (!refused.isEmpty())
    platform::dialogs().MessageDlg(QStringLiteral("These dropped items are neither audio files this program plays nor "
                                                  "playlists it reads (M3U, M3U8, PLS or BPL), and were not added:\r%1")
                                       .arg(ListedForMessage(refused)),
                                   platform::MsgType::Warning, platform::MsgButton::OK);
}

void TPlaylistManagerPlaylistFrame::actAddFilesExecute() {
  TGeneralDataModule* general = General();
  TStandardDatabaseDataModule* module = Module();
  if (!general || !module || GetSelectedPlaylistID() == -1) return;
  // The dialogs belong to the general module and are shared by several commands, so the filters
  // are set before each use.
  general->SetAudioAndPlaylistFilters();
  general->AddFilesOpenDialog->InitialDir = module->RegVantor->GetPlaylistManagerLastImportDirectory();
  if (!general->AddFilesOpenDialog->Execute(this)) return;
  AddFilesToSelected(general->AddFilesOpenDialog->Files);
}

void TPlaylistManagerPlaylistFrame::actAddDirectoryExecute() {
  TGeneralDataModule* general = General();
  TStandardDatabaseDataModule* module = Module();
  if (!general || !module || GetSelectedPlaylistID() == -1) return;
  general->SetAudioAndPlaylistFilters();
  general->SetFolderDialogForFiles();
  TKZRFolderDialog* dialog = general->FolderDialog;
  dialog->SetFolder(WithoutTrailingSlash(module->RegVantor->GetPlaylistManagerLastImportDirectory()));
  if (!dialog->Execute() || dialog->Folder().isEmpty()) return;
  // The dialog's filter is a list of masks separated by semicolons, which GatherFiles takes apart.
  AddDirectoryToSelected(dialog->Folder(), dialog->Filter(), dialog->Recurse());
  // The folder is remembered for the next import or adding, but only once the dialog was accepted
  // with a folder.
  module->RegVantor->SetPlaylistManagerLastImportDirectory(dialog->Folder());
}

// Importing

int TPlaylistManagerPlaylistFrame::ImportMultiplePlaylists(const QString& Folder, bool Recurse) {
  TGeneralDataModule* general = General();
  TStandardDatabaseDataModule* module = Module();
  if (!general || !module) return 0;
  // The names in use, to which each created playlist adds its own below. Without that, "Rock.m3u"
  // in two folders would give two playlists named "Rock" instead of "Rock" and "Rock(1)".
  QStringList names;
  for (int i = 0; i < module->GetPlaylistCount(); ++i) names << module->GetPlaylist(i)->DisplayName;
  const QStringList files = GatherFiles(*general, TGeneralDataModule::IncludeBackslash(Folder), kPlaylistFileMasks, Recurse);
  int created = 0;
  {
    WaitCursor cursor;
    ProgressScope progress(general, ProgressKind::ScanningFolders, int(files.size()), true);
    for (int i = 0; i < files.size(); ++i) {
      if (progress.Cancelled()) break;
      progress.Update(i + 1, files[i]);
      // The file's name without its extension, made unique among all playlists ("Rock"
      // beside "Rock" gives "Rock(1)"), within the column's size.
      QString name = PlaylistNameOfFile(files[i]);
      if (name.trimmed().isEmpty()) name = QFileInfo(files[i]).fileName();  // ".m3u" keeps its whole name
      name = module->FreePlaylistName(name, names);
      const qint32 id = playlist_store::CreatePlaylist(*module, name, QStringLiteral("Imported Playlist"), QString());
      if (id == -1) break;  // the database refused; said already
      names << name;
      ++created;
      // A cancel in the middle of a file leaves the new playlist with the entries read so far. It
      // is saved before the loop ends, so memory and database agree.
      const bool finished = ReadPlaylistFileInto(id, files[i], &progress);
      module->SavePlaylist(id);
      if (!finished) break;
    }
  }
  // The loop appends no cards; the whole list is rebuilt once at the end, also after a cancel or a
  // refused creation.
  RefreshList();
  if (created > 0 && mainForm_) mainForm_->RebuildPlaylistMenus();
  return created;
}

void TPlaylistManagerPlaylistFrame::actImportMultipleListsExecute() {
  TGeneralDataModule* general = General();
  TStandardDatabaseDataModule* module = Module();
  if (!general || !module) return;
  general->SetFolderDialogPlain();
  TKZRFolderDialog* dialog = general->FolderDialog;
  dialog->SetFolder(WithoutTrailingSlash(module->RegVantor->GetPlaylistManagerLastImportDirectory()));
  const bool chosen = dialog->Execute() && !dialog->Folder().isEmpty();
  // The answers are copied before the shared dialog is set up for files again. That resetting
  // happens on a cancel too, so the dialog is not left in its plain form.
  const QString folder = dialog->Folder();
  const bool recurse = dialog->Recurse();
  general->SetFolderDialogForFiles();
  if (!chosen) return;
  ImportMultiplePlaylists(folder, recurse);
  module->RegVantor->SetPlaylistManagerLastImportDirectory(folder);
}

void TPlaylistManagerPlaylistFrame::actImportPlaylistExecute() {
  TStandardDatabaseDataModule* module = Module();
  // Only one import dialog may exist at a time; while one is open the command does nothing.
  if (!module || TImportPLSToolBaseForm::Instance()) return;
  auto form = TToolBaseForm::CreateTool<TImportPLSToolBaseForm>(this, module, nullptr);
  if (form->exec() != QDialog::Accepted) return;
  const qint32 id = form->NewPlaylistID();
  const QString file = form->PlaylistFileName();
  // Closes the dialog's life before the reading starts, which is why the id and the file name were
  // copied out first.
  form.reset();
  // The card has to exist before StorePlaylist runs, since RefreshPlaylist leaves at once for an
  // id without a card.
  model_->AppendCard(id);
  {
    WaitCursor cursor;
    ProgressScope progress(General(), ProgressKind::ScanningFolders, 1, true);
    progress.Update(1, file);
    // The result is not needed: after a cancel, what was read is kept and stored just the same.
    ReadPlaylistFileInto(id, file, &progress);
  }
  StorePlaylist(id);
  if (mainForm_) mainForm_->RebuildPlaylistMenus();
}

void TPlaylistManagerPlaylistFrame::actEnqueueFromWinampExecute() {
  TStandardDatabaseDataModule* module = Module();
  if (!module) return;
  QString file;
  module->GetWinampPlaylistFile(file);
  // An empty name means there is no list to fetch, and it is tested before the playlist is created
  // so that no empty one is left behind.
  if (file.isEmpty()) return;
  const qint32 id = playlist_store::CreatePlaylist(*module, QStringLiteral("Imported from External Player"), QString(), QString());
  if (id == -1) return;
  model_->AppendCard(id);
  {
    WaitCursor cursor;
    ReadPlaylistFileInto(id, file, nullptr);
  }
  StorePlaylist(id);
  if (mainForm_) mainForm_->RebuildPlaylistMenus();
}

// Creating, editing, removing, activating

void TPlaylistManagerPlaylistFrame::actNewPlaylistExecute() {
  TStandardDatabaseDataModule* module = Module();
  if (!module || TAddPlaylistToolBaseForm::Instance()) return;
  auto form = TToolBaseForm::CreateTool<TAddPlaylistToolBaseForm>(this, module, nullptr);
  form->SetCaptionAndToolName(QStringLiteral("Create New Play List"));
  // Mode 1 creates a playlist, mode 0 (used by actEditPlaylistExecute) edits the one set by SetID.
  form->SetMode(1);
  if (form->exec() != QDialog::Accepted) return;
  model_->AppendCard(form->AddedPlaylistID());
  if (mainForm_) mainForm_->RebuildPlaylistMenus();
}

void TPlaylistManagerPlaylistFrame::actEditPlaylistExecute() {
  TStandardDatabaseDataModule* module = Module();
  const qint32 id = GetSelectedPlaylistID();
  TPlaylistEx* playlist = module ? module->FindPlaylist(id) : nullptr;
  if (!playlist || TAddPlaylistToolBaseForm::Instance()) return;
  auto form = TToolBaseForm::CreateTool<TAddPlaylistToolBaseForm>(this, module, nullptr);
  form->SetCaptionAndToolName(QStringLiteral("Edit Play List"));
  form->SetMode(0);
  form->SetID(id);
  // The fields start with the playlist's present values, so whatever the user leaves alone is
  // kept.
  form->TitleComboBox->setEditText(playlist->DisplayName);
  form->CommentEdit->setText(playlist->Comment);
  form->FilenameEdit->setText(playlist->PictureFile);
  if (form->exec() != QDialog::Accepted) return;
  RefreshPlaylist(id);
  if (mainForm_) mainForm_->RebuildPlaylistMenus();
}

void TPlaylistManagerPlaylistFrame::actRemovePlaylistExecute() {
  TStandardDatabaseDataModule* module = Module();
  const int row = PlaylistList->currentIndex().isValid() ? PlaylistList->currentIndex().row() : -1;
  if (!module || row < 0) return;
  // The default playlist must go on existing, so another one has to be made the default before
  // this one can be removed.
  if (IsDefaultRow(row)) {
    platform::dialogs().MessageDlg(QStringLiteral("The active playlist can not be deleted."),
                                   platform::MsgType::Information, platform::MsgButton::OK);
    return;
  }
  if (platform::dialogs().MessageDlg(QStringLiteral("This will delete the selected playlist.\rAll items within it "
                                                    "will be lost.\r\rWould you like to proceed?"),
                                     platform::MsgType::Confirmation,
                                     platform::MsgButton::Yes | platform::MsgButton::No) != platform::MsgButton::Yes)
    return;
  // The card goes only after the database has let the playlist go. On a failure the method returns
  // with the row still in place.
  try {
    module->DeletePlaylist(model_->IDAt(row));
  } catch (const platform::DatabaseError& e) {
    platform::dialogs().MessageDlg(QStringLiteral("The playlist could not be deleted.\r\r") + e.message(),
                                   platform::MsgType::Error, platform::MsgButton::OK);
    return;
  }
  model_->RemoveCard(row);
  if (model_->rowCount() > 0) {
    // The playlist that moved up into the gap gets the focus. With 5 rows, removing row 2 focuses
    // the new row 2; removing row 4, the last, focuses row 0.
    FocusRow(row < model_->rowCount() ? row : 0);
  } else {
    // With no row left to focus, the change is announced by hand, so that the shown row becomes
    // -1, the actions are disabled and the view reloads.
    PlaylistListChange();
  }
  if (mainForm_) mainForm_->RebuildPlaylistMenus();
}

void TPlaylistManagerPlaylistFrame::actSetAsDefaultExecute() {
  TStandardDatabaseDataModule* module = Module();
  const qint32 id = GetSelectedPlaylistID();
  if (!module || id == -1) return;
  module->SetDefaultPlaylistID(id);
  module->SelectDefaultPlaylist(id);
  // Cards hold no mark for the default playlist, so no card changes here and the list is repainted
  // to show the new one.
  PlaylistList->viewport()->update();
  // The selected row is now the default, the same state in which UpdateActions disables this
  // action.
  actSetAsDefault->setEnabled(false);
  if (view_) view_->ClearCurrentItem();
}

void TPlaylistManagerPlaylistFrame::actGetCoverExecute() {
  TStandardDatabaseDataModule* module = Module();
  const qint32 id = GetSelectedPlaylistID();
  TPlaylistEx* playlist = module ? module->FindPlaylist(id) : nullptr;
  if (!playlist) return;
  TGetInternetCoverBaseForm form(this, mainForm_);
  // The playlist's name serves as the search text in the artist field, with the album left empty.
  form.ArtistEdit->setText(playlist->DisplayName);
  form.AlbumEdit->clear();
  form.exec();
  // An empty file name means that no picture was taken; the playlist then keeps the one it has.
  if (form.PictureFile.isEmpty()) return;
  // The new picture is written at once, like every other change of a playlist.
  playlist_store::UpdatePlaylist(*module, id, playlist->DisplayName, playlist->Comment, form.PictureFile);
  RefreshPlaylist(id);
}

// Exporting

void TPlaylistManagerPlaylistFrame::actExportSelectedPlaylistExecute() {
  TStandardDatabaseDataModule* module = Module();
  TPlaylistEx* playlist = module ? module->FindPlaylist(GetSelectedPlaylistID()) : nullptr;
  if (!playlist) return;
  // The runner supplies the dialogs with this frame as their parent; the export itself lies in
  // ExportStoredPlaylist.
  TExportPLSDialogRunner runner(this);
  ExportStoredPlaylist(*module, *playlist, runner);
}

void TPlaylistManagerPlaylistFrame::actExportMultiplePlaylistsExecute() {
  TStandardDatabaseDataModule* module = Module();
  if (!module) return;
  auto form = TToolBaseForm::CreateTool<TExportMultiplePlaylistsToolForm>(this, module, nullptr);
  form->exec();
}
