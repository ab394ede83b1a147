// The database explorer's commands on its result list and on the library database file.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTreeView>

#include "core/GeneralDataModule.h"
#include "core/MainFormTexts.h"
#include "core/ProgressScope.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/StandardDatabaseFile.h"
#include "core/VantorDataModule.h"
#include "core/ViewFrameSupport.h"
#include "library/AliasPropertiesToolBaseFormUnit.h"
#include "library/CollectionPropertiesToolBaseFormUnit.h"
#include "library/DBECustomViewFrameUnit.h"
#include "library/DBELibraryVolumeFrameUnit.h"
#include "library/DBEListCommands.h"
#include "library/DBEViewBaseFrameUnit.h"
#include "library/DBEViewState.h"
#include "library/KZRDBEContainer.h"
#include "library/NewCollectionToolBaseFormUnit.h"
#include "library/RemapPathToolBaseFormUnit.h"
#include "library/SelectAliasToolBaseFormUnit.h"
#include "library/SynchronizeVolumeBaseFormUnit.h"
#include "platform/database.h"
#include "platform/dialogs.h"

using namespace DBEViewState;

namespace {

// Used by both the open and the create dialog, so the two offer the same kind of file.
const QString kDatabaseFilter = QStringLiteral("Vantor2 Databases (*.vdf)|*.vdf");

// The tables every library file holds; a file without them is not a library.
const QStringList kLibraryTables{QStringLiteral("tblCollections"), QStringLiteral("tblAliases"),
                                 QStringLiteral("tblDetail")};

// Why File cannot be a library database, or empty when it is one: it must be an SQLite file
// holding the library's tables. It is only read; nothing is written to it here.
QString NotALibrary(const QString& File) {
  // Db lives only inside this block, so the check holds no connection of its own when
  // OpenLibraryFile connects to the same file. A file that cannot be opened or queried ends in the
  // catch, and the database's message becomes the reason.
  try {
    platform::Connection Db(File, platform::Connection::Mode::OpenExisting);
    // The first missing table ends the check: a file with tblCollections but without tblAliases is
    // refused for tblAliases, and tblDetail is not looked up.
    for (const QString& Table : kLibraryTables)
      if (!Db.tableExists(Table)) return QStringLiteral("The file holds no table %1.").arg(Table);
  } catch (const platform::DatabaseError& e) {
    return e.message();
  }
  return {};
}

}  // namespace

// Counts only top-level rows; a selected row below another is skipped. A selection of nothing but
// such rows gives an empty list, and actDeleteExecute then removes no track.
QList<qint64> TDBEViewBaseFrame::SelectedTrackIDs() const {
  QList<qint64> IDs;
  for (const TKZRNode* Node : Container_->SelectedNodes())
    if (!Node->Parent) IDs << Node->Data.ID;
  return IDs;
}

// What is deleted depends on ListActive_: the selected tracks while the list is the active
// control, otherwise the tree's focused node, and that only in the advanced mode. The tidying and
// the updates at the end run on each of these paths, also when nothing was deleted or the deletion
// failed.
void TDBEViewBaseFrame::actDeleteExecute() {
  TVantorDataModule* Library = LibraryModule();
  if (!Library) return;
  if (MainForm_) MainForm_->SetStatusText(*MainFormTexts::ActivityText(7), 1);
  if (ListActive_) {
    const QList<qint64> IDs = SelectedTrackIDs();
    // The range test relies on the mode constants being ordered numbers. A mode added outside
    // ModeAlbums to ModeAdvanced would delete nothing from the list.
    if (ViewMode_ >= ModeAlbums && ViewMode_ <= ModeAdvanced && !IDs.isEmpty()) {
      QString Why;
      // The rows leave the list only once the database let every one of them go.
      if (DBEListCommands::DeleteTracks(*Library, IDs, &Why)) {
        Container_->DeleteSelected();
        if (ViewMode_ == ModeAlbums || ViewMode_ == ModeAdvanced)
          Refresh();
        else
          FollowLibraryChanges();  // the custom view's tree loses the entries whose last tracks went
      } else {
        ReportFailure(QStringLiteral("The selected items could not be removed from the database."), Why);
      }
    }
  } else if (ViewMode_ == ModeAdvanced && GetSelectedNodeType() >= 0) {
    // The tree's node: a field value's tracks are cleared, a library or volume deleted
    // (both ask first); the tree reloads what changed. A No changes nothing.
    if (DBELibraryVolumeFrame1->DeleteFocusedNode()) Refresh();
  }
  // A database error is caught here so that the status text is still cleared and the header and
  // summary still follow the deletion.
  try {
    Library->DeleteOrphanMixes();
  } catch (const platform::DatabaseError&) {
    // Mixes no track refers to are tidied again by the next removal.
  }
  if (MainForm_) MainForm_->SetStatusText(QString(), 1);
  UpdateHeaderCaption();
  UpdateSummary();
}

// The target is one row above the first selected one: a selection starting at row 3 is moved to
// row 2. Row 0 has nowhere to go, and a row below another cannot be moved. The command states are
// set again because the selection may now touch an end of the list.
void TDBEViewBaseFrame::actMoveUpExecute() {
  TKZRNode* First = Container_->GetFirstSelected();
  if (!First || First->Parent || First->Row == 0) return;
  Container_->MoveSelection(First->Row - 1);
  Container_->ScrollToSelected();
  ApplyCommandStates();
}

// The limit is tested on the last selected row, but the target is counted from the first. With 10
// rows and rows 4 to 6 selected, 6 is below 9 and the selection goes to row 5; once row 9 is
// selected the command does nothing.
void TDBEViewBaseFrame::actMoveDownExecute() {
  TKZRNode* First = Container_->GetFirstSelected();
  if (!First || First->Parent || Container_->GetLastSelectedIndex() >= Container_->GetCount() - 1) return;
  Container_->MoveSelection(First->Row + 1);
  Container_->ScrollToSelected();
  ApplyCommandStates();
}

// A focused row below another is ignored, while having no focused row at all does not stop the
// command.
void TDBEViewBaseFrame::actDBLClickExecute() {
  TKZRNode* Focused = Container_->Model()->NodeOf(DBEListView->currentIndex());
  if (Focused && Focused->Parent) return;
  // The position in this list is the value of DblClickAction, so the order must stay as it is: 3
  // picks actWipeTags and 6 picks actEnqueueToWinamp. Entry 0, play, has no command name.
  RunDoubleClickCommand(DblClickAction,
                        {nullptr, "actATE", "actSyncTags", "actWipeTags", "actEditDBItems", "actDTEWizard", "actEnqueueToWinamp"});
}

// Takes the value from the first selected row only. Any column other than artist and album falls
// through to the genre, so a new column needs its own case here.
void TDBEViewBaseFrame::BrowseExecute(const QString& Column) {
  TKZRNode* First = Container_->GetFirstSelected();
  if (!First || First->Parent) return;
  const TKZRNodeData& D = First->Data;
  const QString Value = Column == QLatin1String("artist") ? D.Artist
                        : Column == QLatin1String("album") ? D.Album
                                                           : D.Genre;
  const TItemQuery Query = DBEListCommands::BrowseQuery(Column, Value);
  // Without a query the list keeps its present rows instead of being emptied.
  if (Query.IsEmpty()) return;
  ExecuteQuery(Query, false);
}

void TDBEViewBaseFrame::actReadAliasContentsExecute() {
  const int Type = GetSelectedNodeType();
  const TItemQuery Query = DBEListCommands::RecurseQuery(Type, GetSelectedLibraryID());
  if (!Query.IsEmpty()) ExecuteQuery(Query, false);
}

// Works on the first selected row's record. The list and summary are touched only after the
// database took the new name, so a failed store leaves the old name on view.
void TDBEViewBaseFrame::actRemapFilenameExecute() {
  TVantorDataModule* Library = LibraryModule();
  TKZRNode* First = Container_->GetFirstSelected();
  if (!Library || !First || First->Parent) return;
  TRemapPathToolBaseForm Tool(this);
  Tool.Mode = 1;
  Tool.SetupMode();
  if (RunModal(Tool) != QDialog::Accepted) return;
  const QString NewPath = Tool.NewPathEdit->text();
  QString Why;
  if (!Library->UpdateFileName(First->Data.ID, NewPath, &Why)) {
    ReportFailure(QStringLiteral("The new file name could not be stored."), Why);
    return;
  }
  Container_->SetFocusedFileName(NewPath);
  UpdateSummary();
}

// Works in three steps: collect the top-level rows whose files exist, read those files into their
// records in one call, then redraw the same rows. Items and Nodes are filled together, one entry
// each per row. Rows whose file is missing are passed over without a message.
bool TDBEViewBaseFrame::RereadSelected(const QString& ProgressText) {
  TVantorDataModule* Library = LibraryModule();
  if (!Library) return false;
  QList<DBEListCommands::TRereadItem> Items;
  std::vector<TKZRNode*> Nodes;
  for (TKZRNode* Node : Container_->SelectedNodes()) {
    if (Node->Parent) continue;
    const QString File = Container_->GetItemFileName(Node);
    if (!QFileInfo(File).isFile()) continue;
    Items.append({Node->Data.ID, File});
    Nodes.push_back(Node);
  }
  TGeneralDataModule* General = MainForm_ ? MainForm_->GetGeneralDataModule() : nullptr;
  QString Why;
  bool Kept = false;
  {
    // The inner block ends the wait cursor, the busy state and the progress window before a
    // failure is reported, so the message does not appear under them.
    WaitCursor Wait;
    if (General) General->ShowProgress(ProgressText.isEmpty() ? 6 : 15, ProgressText);
    Container_->SetBusy(true);
    Kept = DBEListCommands::RereadTracks(*Library, Items, &Why);
    Container_->SetBusy(false);
    if (General) General->CloseProgress();
  }
  // There is one result for the whole batch: on failure no row is invalidated and the caller
  // learns that nothing was kept.
  if (!Kept) {
    ReportFailure(QStringLiteral("The tags of the selected files could not be stored in the database."), Why);
    return false;
  }
  for (TKZRNode* Node : Nodes) Container_->InvalidateItem(Node);
  return true;
}

// Only the reread rows are invalidated; unlike RereadSelectedTags, this does not run the refresh
// command afterwards.
void TDBEViewBaseFrame::SyncSelectedTags() { RereadSelected(QStringLiteral("Synchronizing tags...")); }

// The empty text selects progress kind 6 instead of 15. The refresh is skipped when the reread
// failed.
void TDBEViewBaseFrame::RereadSelectedTags() {
  if (RereadSelected(QString())) actRefresh->trigger();
}

void TDBEViewBaseFrame::EnableFileActions(bool Enabled, int NodeType, int) {
  // The tree asks when one of its nodes was chosen: it is what the user works in now.
  ListActive_ = false;
  // These commands are reached by object name, so a name here must match its action exactly.
  std::vector<std::pair<QString, bool>> States;
  for (const char* Name : {"actATE", "actLyrics3TagEditor", "actDTEWizard", "actSyncTags", "actExtractTags",
                           "actImportTags", "actCopyFiles", "actMoveFiles", "actDeleteFiles"})
    States.emplace_back(QLatin1String(Name), Enabled);
  SetCommandsEnabled(States);
  // The submenu is found by its title among the direct children of the list's menu; changing that
  // title without changing it here would leave the submenu's state behind.
  for (QMenu* Sub : ListViewPopupMenu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
    if (Sub->title() == QLatin1String("Remove Tags")) Sub->menuAction()->setEnabled(Enabled);
  // Types 0 and 1 are a library and a volume, type 2 a field value below a volume. For any other
  // type, such as -1, the delete command keeps the state it had, while reading the contents is
  // disabled.
  if (NodeType == 0 || NodeType == 1) actDelete->setEnabled(true);
  if (NodeType == 2) actDelete->setEnabled(false);
  // Moving applies to list rows, and the tree has just become the active side.
  actMoveUp->setEnabled(false);
  actMoveDown->setEnabled(false);
  actReadAliasContents->setEnabled(NodeType == 0 || NodeType == 1);
  UpdateHeaderCaption();
}

// ---- The library database file ---------------------------------------------------------------

void TDBEViewBaseFrame::actConnectDatabaseExecute() {
  TVantorDataModule* Library = LibraryModule();
  if (!Library) return;
  QString File;
  if (!platform::dialogs().OpenFileName(QStringLiteral("Open Database"), kDatabaseFilter, File)) return;
  // Only a library file is taken, and the connection in use is left alone until it is.
  if (const QString Why = NotALibrary(File); !Why.isEmpty()) {
    platform::dialogs().MessageDlg(
        QStringLiteral("%1 is not a Vantor2 database.\r\n\r\n%2").arg(QDir::toNativeSeparators(File), Why),
        platform::MsgType::Error, platform::MsgButton::OK);
    return;
  }
  // From here on the connection in use is given up; every earlier return has left it untouched.
  OpenLibraryFile(File);
}

void TDBEViewBaseFrame::actNewDBExecute() {
  TVantorDataModule* Library = LibraryModule();
  if (!Library) return;
  QString File;
  if (!platform::dialogs().SaveFileName(QStringLiteral("Create Database"), QStringLiteral("vdf"), kDatabaseFilter,
                                        File))
    return;
  if (QFileInfo::exists(File)) {
    // A new database never replaces a file.
    platform::dialogs().MessageDlg(
        QStringLiteral("%1 exists already.\r\n\r\nChoose a name no file has.").arg(QDir::toNativeSeparators(File)),
        platform::MsgType::Error, platform::MsgButton::OK);
    return;
  }
  // The new file is built from the schema script in the program's folder, with the same table
  // names that NotALibrary checks. If this fails, OpenLibraryFile is not reached and the current
  // database stays connected.
  try {
    const QString Script = QCoreApplication::applicationDirPath() + u'/' + TVantorDataModule::SchemaScriptName();
    OpenStandardDatabase(File, Script, kLibraryTables);
  } catch (const platform::DatabaseError& e) {
    ReportFailure(QStringLiteral("The database could not be created."), e.message());
    return;
  }
  OpenLibraryFile(File);
}

// The caller must have checked that there is a library module; it is used here without a test.
void TDBEViewBaseFrame::OpenLibraryFile(const QString& File) {
  TVantorDataModule* Library = LibraryModule();
  // Read before Connect runs, so that it holds the path that was the recent one until now, for
  // falling back to.
  const QString Previous = Library->Settings ? Library->Settings->GetRecentDatabasePath() : QString();
  // The rows come from the old database and go before the connection changes.
  Container_->Clear();
  // A file that fails its upgrade leaves the program on the database it used before.
  const bool Connected = Library->Connect(File) || (!Previous.isEmpty() && Library->Connect(Previous));
  // Null when neither the new file nor the previous one could be connected, or when the new one
  // failed and no previous path is known.
  Container_->Database = Connected ? &Library->Database() : nullptr;
  // The remembered query carries values of the old database, such as volume IDs; run again on the
  // new one it could select unrelated tracks. It is forgotten before the lists and views are
  // filled anew.
  HasLastQuery_ = false;
  LastQuery_ = {};
  ReloadLibraryLists();
  ResetViews();
}

// ---- Libraries and volumes ----------------------------------------------------------------------

void TDBEViewBaseFrame::actNewCollectionExecute() {
  TVantorDataModule* Library = LibraryModule();
  if (!Library) return;
  TNewCollectionToolBaseForm Dialog(this, Library);
  if (RunModal(Dialog) != QDialog::Accepted) return;
  const int Type = Dialog.GetCollectionType();
  const QString Name = Dialog.CollectionName();
  // A name of blanks alone is dropped without a message. Trimming serves this test only; the name
  // is stored as the dialog returned it.
  if (Name.trimmed().isEmpty()) return;
  try {
    // The name is looked up together with the library type, before anything is added.
    if (Library->LibraryExists(Name, Type)) {
      platform::dialogs().MessageDlg(QStringLiteral("Library already exists."), platform::MsgType::Information,
                                     platform::MsgButton::OK);
      return;
    }
    // Type 1 is an audio-CD library; every other value creates an audio file library.
    if (Type == 1)
      Library->AddAudioCDLibrary(Name);
    else
      Library->AddAudioFileLibrary(Name);
  } catch (const platform::DatabaseError& e) {
    ReportFailure(QStringLiteral("The library could not be created."), e.message());
    return;
  }
  DBELibraryVolumeFrame1->FillLibraries();
  ReloadLibraryLists();
}

void TDBEViewBaseFrame::actNormalViewPropertiesExecute() {
  switch (GetSelectedNodeType()) {
    case 0: actCollectionProperties->trigger(); break;
    case 1: actAliasProperties->trigger(); break;
    default: break;
  }
}

void TDBEViewBaseFrame::actCollectionPropertiesExecute() {
  TVantorDataModule* Library = LibraryModule();
  if (!Library || GetSelectedNodeType() != 0) return;
  TCollectionPropertiesToolBaseForm Dialog(this, Library, DBELibraryVolumeFrame1->GetFocusedLibraryID());
  // Accepting the dialog without a new name reloads nothing.
  if (RunModal(Dialog) == QDialog::Accepted && Dialog.Renamed()) {
    DBELibraryVolumeFrame1->RefreshTree();
    ReloadLibraryLists();
  }
}

// Counterpart of actCollectionPropertiesExecute for volumes. A change refreshes the tree only,
// since no library name is touched.
void TDBEViewBaseFrame::actAliasPropertiesExecute() {
  TVantorDataModule* Library = LibraryModule();
  if (!Library || GetSelectedNodeType() != 1) return;
  TAliasPropertiesToolBaseForm Dialog(this, Library, DBELibraryVolumeFrame1->GetFocusedVolumeID());
  if (RunModal(Dialog) == QDialog::Accepted && Dialog.Changed()) DBELibraryVolumeFrame1->RefreshTree();
}

void TDBEViewBaseFrame::actSynchronizeVolumeExecute() {
  TVantorDataModule* Library = LibraryModule();
  if (!Library) return;
  // Outside the advanced mode the tree's focus does not count; -1 then leads to the chooser, as
  // does a tree focus that is not on a volume.
  qint64 Volume = ViewMode_ == ModeAdvanced ? DBELibraryVolumeFrame1->GetFocusedVolumeID() : -1;
  if (Volume <= 0) {
    TSelectAliasToolBaseForm Chooser(this, QString(), QString(), Library, StandardModule());
    if (RunModal(Chooser) != QDialog::Accepted) return;
    // The chooser gives names, so the library is resolved first and the volume within it. If the
    // library is not found, Volume becomes -1 and the command ends quietly below.
    const qint64 LibraryID = Library->GetLibraryID(Chooser.ChosenLibraryName());
    Volume = LibraryID > 0 ? Library->GetVolumeID(LibraryID, Chooser.ChosenVolumeName()) : -1;
  }
  if (Volume <= 0) return;
  TSynchronizeVolumeBaseForm Dialog(this, Library, Volume, MainForm_ ? MainForm_->GetGeneralDataModule() : nullptr);
  if (RunModal(Dialog) == QDialog::Accepted) Refresh();
}

// ---- A stored playlist of the tracks of the selected entry -----------------------------------------

void TDBEViewBaseFrame::actCreatePlaylistExecute() {
  // Builds the query of the selected entry, reads its track files, and stores them as a new
  // playlist named after the entry. Modes other than custom and advanced leave the query empty,
  // and so nothing is created.
  TVantorDataModule* Library = LibraryModule();
  TStandardDatabaseDataModule* Standard = StandardModule();
  if (!Library || !Standard) return;
  TItemQuery Query;
  QString Name;
  if (ViewMode_ == ModeCustom) {
    Query = DBECustomViewFrame1->LastQuery();
    Name = DBECustomViewFrame1->GetSelectedValue();
  } else if (ViewMode_ == ModeAdvanced) {
    const int Type = GetSelectedNodeType();
    Name = DBELibraryVolumeFrame1->GetSelectedNodeText();
    if (Type == 0 || Type == 1) {
      Query = DBEListCommands::RecurseQuery(Type, GetSelectedLibraryID());
    } else if (Type == 2) {
      // The column comes from the tree's own field list, the value is bound.
      const QString Column = QStringLiteral("tblDetail.") + DBELibraryVolumeFrame1->ActiveColumn();
      // For a field value node this ID is the volume's, as it is compared with alias_id. The bound
      // values must follow the order of the question marks: the volume first, then the field
      // value.
      Query.Values = {GetSelectedLibraryID()};
      // The tree's text for "no value" is a label and not stored data, so it is turned into a test
      // for NULL or an empty string and binds no second value. The column is put in at both places
      // marked %1.
      if (Name == TDBELibraryVolumeFrame::NoneText()) {
        Query.Condition = QStringLiteral("tblDetail.alias_id = ? AND (%1 IS NULL OR %1 = '')").arg(Column);
      } else {
        // With the active column artist this reads "tblDetail.alias_id = ? AND tblDetail.artist =
        // ?", bound to the volume ID and the node's text.
        Query.Condition = QStringLiteral("tblDetail.alias_id = ? AND %1 = ?").arg(Column);
        Query.Values << Name;
      }
    }
  }
  if (Query.IsEmpty()) return;
  QList<DBEListCommands::TTrackFile> Files;
  try {
    Files = DBEListCommands::TrackFiles(Library->Database(), Query);
  } catch (const platform::DatabaseError& e) {
    ReportFailure(QStringLiteral("The tracks could not be read."), e.message());
    return;
  }
  // Left before InsertPlaylist, so an entry without tracks does not leave an empty playlist
  // behind.
  if (Files.isEmpty()) return;
  QStringList Taken;
  // The names in use are collected first so that FreePlaylistName can choose one that is not taken
  // when the entry's name already is.
  Standard->GetPlaylistNames(Taken);
  TGeneralDataModule* General = MainForm_ ? MainForm_->GetGeneralDataModule() : nullptr;
  WaitCursor Wait;
  ProgressScope Progress(General, 8, int(Files.size()));
  TPlaylistEx* Playlist = Standard->FindPlaylist(Standard->InsertPlaylist(Standard->FreePlaylistName(Name, Taken), {}, {}));
  if (!Playlist) return;
  for (int I = 0; I < Files.size(); ++I) {
    const DBEListCommands::TTrackFile& File = Files[I];
    Progress.Update(I, File.FileName);
    // A file that is missing now stays in the playlist with its stored length.
    if (!Standard->AddFileToPlaylist(File.FileName, *Playlist) &&
        TStandardDatabaseDataModule::IsStorablePlaylistFileName(File.FileName))
      Playlist->Add(File.FileName, File.Length);
    // Lets the window react after every 20 files: with 45 files this happens at I = 19 and I = 39.
    if (I % 20 == 19 && MainForm_) MainForm_->ProcessMessages();
  }
  // Stored at once, all entries in one write.
  Standard->SavePlaylist(Playlist->ID);
  // The list and the menus are rebuilt last, when the playlist is stored with its entries.
  if (MainForm_) {
    MainForm_->RefreshPlaylistList();
    MainForm_->RebuildPlaylistMenus();
  }
}
