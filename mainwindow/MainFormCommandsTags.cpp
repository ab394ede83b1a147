// The tag commands of the main window: clearing tags, switching two fields and rating.
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QScopeGuard>
#include <optional>
#include <utility>

#include "core/CacheHandler.h"
#include "core/GeneralDataModule.h"
#include "core/KZRContainer.h"
#include "core/SelectionReport.h"
#include "core/ProgressKinds.h"
#include "core/ProgressScope.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/TextHelpers.h"
#include "core/VantorDataModule.h"
#include "core/VantorInterfaceUnit.h"
#include "explorer/SwitchTagsToolBaseFormUnit.h"
#include "explorer/TagSyncToolBaseFormUnit.h"
#include "explorer/WipeTagsToolbaseFormUnit.h"
#include "mainwindow/MainFormCommands.h"
#include "platform/command_report.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "platform/xdg_folders.h"
#include "tags/MP3Object.h"
#include "tags/OggVorbisAudioTypeUnit.h"
#include "tags/write_access.h"

namespace {

const QString kDeletingTags = QStringLiteral("Deleting tags...");
const QString kRatingFiles = QStringLiteral("Rating files...");
const QString kNotWritten = QStringLiteral("The tags of these files could not be written:");

constexpr int kApplyingRating = 16;
constexpr int kSwitchingTags = 17;

// The switch commands let the window breathe after files 0, 20, 40, ...
constexpr int kSwitchBreath = 20;

// Makes sure FileName may be written before a tag command changes it: a read-only file is
// made writable for the command when the settings allow it (Override keeps it so until it
// goes), and a file another program holds is waited for. False, after telling the user,
// when the file cannot be written.
bool AccessForWrite(TCacheHandler& Handler, const QString& FileName, std::optional<WriteAccess>& Override) {
  // Override belongs to the caller because a local one here would end at return, before the caller
  // has written anything.
  if (Handler.OverrideReadOnly()) {
    Override.emplace(FileName, true, true);
    if (Override->refused()) {
      platform::dialogs().MessageDlg(UnableToWriteTagText(FileName), platform::MsgType::Information, platform::OK);
      return false;
    }
  }
  if (Handler.WaitForFileAccess(FileName)) return true;
  // Asked only after the wait has failed, so the message goes by the handler's last look at the
  // file.
  platform::dialogs().MessageDlg(UnableToWriteTagText(FileName, Handler.HeldAtLastLook()),
                                 platform::MsgType::Information, platform::OK);
  return false;
}

bool isOgg(const QString& FileName) { return TMP3Object::FileKindOf(FileName) == TMP3Object::KindOggVorbis; }

// The Vorbis comment that stands for a field of the audio-file object, or nullptr.
QString* oggField(TOggVorbisFields& Fields, const QString& Name) {
  // Names are matched exactly, case included. For any name but these five the result is nullptr,
  // and SwitchFieldsOfFile then leaves the file as it is.
  if (Name == QLatin1String("Artist")) return &Fields.Artist;
  if (Name == QLatin1String("Title")) return &Fields.Title;
  if (Name == QLatin1String("Album")) return &Fields.Album;
  if (Name == QLatin1String("Comment")) return &Fields.Comment;
  if (Name == QLatin1String("Genre")) return &Fields.Genre;
  return nullptr;
}

}  // namespace

// Commands that set a text pair it with a scope guard passing an empty string, so the text is
// cleared on every way out, a cancelled dialog included.
void TMainFormCommands::SetActivity(const QString& Text) { MainForm_->SetStatusText(Text, 1); }

// ---- One file

bool TMainFormCommands::ClearTagsOfFile(const QString& FileName, bool KeepID3v1, bool KeepID3v2, bool KeepLyrics3) {
  if (!QFileInfo(FileName).isFile()) return false;
  // A set bit means a tag to remove. With KeepID3v1 false and the other two true, Removed is
  // BitID3v1 alone, so a file holding just an ID3v2 tag gives 0 in the test below and counts as
  // done.
  const quint8 Removed = (KeepID3v1 ? 0 : TMP3Object::BitID3v1) | (KeepID3v2 ? 0 : TMP3Object::BitID3v2) |
                         (KeepLyrics3 ? 0 : TMP3Object::BitLyrics3);
  // A file without the tags to remove is left as it is, byte for byte. One another program
  // holds cannot be looked into now: the wait for access below says so.
  bool Held = false;
  if ((TMP3Object::DetectTags(FileName, &Held) & Removed) == 0 && !Held) return true;
  TCacheHandler Handler(MainForm_);
  // Declared before Object and so destroyed after it: a lifted read-only mark lasts as long as the
  // object that writes the file.
  std::optional<WriteAccess> Override;
  if (!AccessForWrite(Handler, FileName, Override)) return false;
  TMP3Object Object(MainForm_->GetWriteID3v24(), false, Handler.OverrideReadOnly());
  return Object.WipeTags(FileName, KeepID3v1, KeepID3v2, KeepLyrics3);
}

bool TMainFormCommands::ClearOggCommentsOfFile(const QString& FileName) {
  if (!QFileInfo(FileName).isFile()) return false;
  TCacheHandler Handler(MainForm_);
  std::optional<WriteAccess> Override;
  if (!AccessForWrite(Handler, FileName, Override)) return false;
  // The folder from the settings comes first, the platform's own when none is set. One scratch
  // name can serve every file because the loop finishes one file before it starts the next.
  QString Temporary = MainForm_->GetTemporaryFolder();
  if (Temporary.isEmpty()) Temporary = platform::defaultTemporaryFolder();
  TMP3Object Object(MainForm_->GetWriteID3v24(), false, Handler.OverrideReadOnly());
  return Object.WipeOggComments(FileName, QDir(Temporary).filePath(QStringLiteral("tmpfile.~ogg")));
}

bool TMainFormCommands::SwitchFieldsOfFile(const QString& FileName, const QString& FieldA, const QString& FieldB) {
  if (!QFileInfo(FileName).isFile()) return false;
  TCacheHandler Handler(MainForm_);
  TMP3Object Object(MainForm_->GetWriteID3v24(), false, Handler.OverrideReadOnly());
  // Its tags' bytes kept with its state: the read-only mark cleared before an Ogg file's
  // write changes the file's status, not its bytes.
  Object.SnapshotBytes = true;
  // The handler runs the load through this callback. Object.LoadedFile from the same object goes
  // to Commit later, so the load must come before any change to the fields.
  if (!Handler.LoadForSave(FileName, Object, [&] { return Object.LoadFromFile(FileName, true, true, true, true); }))
    return false;
  QString A, B;
  Object.GetFieldByName(FieldA, A);
  Object.GetFieldByName(FieldB, B);
  // Equal values, two empty ones included, would switch to what is already there. That counts as
  // success, so the file is not reported.
  if (A == B) return true;

  if (TOggVorbisAudioType* Ogg = Object.OggReader()) {
    // An Ogg Vorbis stream keeps its fields in its comments; an ID3v2 tag in front of it
    // would break the file for other players.
    QString* First = oggField(Ogg->Fields, FieldA);
    QString* Second = oggField(Ogg->Fields, FieldB);
    // A field with no Vorbis counterpart here means nothing is switched. The file stays unchanged
    // and still counts as done, not as failed.
    if (!First || !Second) return true;
    std::swap(*First, *Second);
    std::optional<WriteAccess> Override;
    // This branch writes the file itself and must ask for access first; the ID3 branch below
    // leaves the write to the handler's Commit. Override has to stay in scope until
    // WriteOggComments returns.
    if (!AccessForWrite(Handler, FileName, Override)) return false;
    QString Error;
    if (Object.WriteOggComments(FileName, &Error)) return true;
    // A read-only file was refused with its own message.
    if (!Error.isEmpty()) platform::dialogs().MessageDlg(Error, platform::MsgType::Error, platform::OK);
    return false;
  }

  // Both values were read before the first is set, so neither is lost: with Artist "X" and Title
  // "Y", Artist becomes "Y" and then Title becomes "X" from the saved copy.
  Object.SetFieldByName(FieldA, B);
  Object.SetFieldByName(FieldB, A);
  // Only the tags the file has are written back: a switch never adds a tag.
  const bool V2 = Object.HasID3v2Tag();
  const bool V1 = Object.HasID3v1Tag();
  if (!V2 && !V1) return true;
  const QString Folder = TagCacheFolder();
  const QString Name = QFileInfo(FileName).fileName();
  // A tag the file lacks gets an empty path, which is also what Commit receives for it.
  const QString ID32 = V2 ? MakeTempID32FileName(Folder, Name, 0) : QString();
  const QString ID31 = V1 ? MakeTempID31FileName(Folder, Name, 0) : QString();
  // Set up before the first save, so a partly written cache file is removed as well when a save
  // fails or an exception passes through. It holds the paths by reference, so they must be
  // declared above it.
  const auto Cleanup = qScopeGuard([&] {
    if (V2) QFile::remove(ID32);
    if (V1) QFile::remove(ID31);
  });
  // Each needed cache file must be complete before Commit is called. If one save fails, the switch
  // ends here instead of committing one tag without the other.
  if ((V2 && !Object.SaveID32(ID32)) || (V1 && !Object.SaveID31(ID31))) return false;
  return Handler.Commit(FileName, ID32, ID31, Object.LoadedFile) == CommitDone;
}

// Writes the rating as decimal text into a user-defined text frame, 4 becoming "4", saves the
// ID3v2 tag to a cache file and has the handler commit it. An Ogg Vorbis file returns false, so
// the caller lists it among the files not written.
bool TMainFormCommands::RateFile(const QString& FileName, int Rating) {
  if (!QFileInfo(FileName).isFile()) return false;
  // The rating lives in an ID3v2 frame, which an Ogg Vorbis stream cannot carry.
  if (isOgg(FileName)) return false;
  TCacheHandler Handler(MainForm_);
  TMP3Object Object(MainForm_->GetWriteID3v24(), false, Handler.OverrideReadOnly());
  Object.Clear();
  if (!Handler.LoadForSave(FileName, Object, [&] { return Object.LoadFromFile(FileName, true, true, true, true); }))
    return false;
  Object.SetTXXXByDescription(TMP3Object::RatingDescription, QString::number(Rating));
  QString Temporary = MainForm_->GetTemporaryFolder();
  if (Temporary.isEmpty()) Temporary = platform::defaultTemporaryFolder();
  // The cache file is saved here before the commit, so the folder has to exist by then.
  QDir().mkpath(Temporary);
  const QString Cache = MakeTempID32FileName(Temporary, QFileInfo(FileName).fileName(), 0);
  const auto Cleanup = qScopeGuard([&] { QFile::remove(Cache); });
  if (!Object.SaveID32(Cache)) return false;
  // The empty second path stands for ID3v1: a rating writes the ID3v2 tag only. Any result other
  // than CommitDone counts as a failure.
  return Handler.Commit(FileName, Cache, QString(), Object.LoadedFile) == CommitDone;
}

// ---- The loops

QStringList TMainFormCommands::RunWithProgress(const QStringList& Files, int ProgressKind, int ProcessEvery,
                                               const FileOperation& Operation) {
  // Collects the files whose operation returned false or threw, in the order of Files. One failure
  // never ends the loop.
  QStringList Failed;
  WaitCursor Cursor;
  ProgressScope Progress(MainForm_->GetGeneralDataModule(), ProgressKind, int(Files.size()));
  for (int i = 0; i < Files.size(); ++i) {
    // Reset for each file, so an operation that throws leaves it false and its file is listed as
    // failed after the message.
    bool Done = false;
    try {
      Done = Operation(Files[i]);
    } catch (const std::exception& Error) {
      platform::dialogs().MessageDlg(QString::fromUtf8(Error.what()), platform::MsgType::Error, platform::OK);
    }
    if (!Done) Failed << Files[i];
    Progress.Update(i, Files[i]);
    // ProcessEvery must be at least 1, as zero would divide by zero. Messages handled here may
    // change the selection, but the loop keeps to the list gathered before it started.
    if (i % ProcessEvery == 0) MainForm_->ProcessMessages();
  }
  return Failed;
}

// Works from the container's current selection, not from the list of processed files, so files
// whose write failed are read again too. Callers run it before RefreshActiveView, so the view is
// refreshed after the records have changed.
void TMainFormCommands::WriteTagsIntoRecords(TKZRContainer& Container) {
  TVantorDataModule* Library = MainForm_->GetVantorDataModule();
  if (!Library) return;
  for (TKZRNode* Node : Container.SelectedNodes()) {
    const QString File = Node->Data.FullPath();
    // A negative ID means there is no library record to update, and a file that is gone has no
    // tags to read.
    if (Node->Data.ID < 0 || !QFileInfo(File).isFile()) continue;
    // Caught for each record, so one that cannot be updated does not keep the rest from following
    // their files.
    try {
      Library->UpdateRecordFromFile(Node->Data.ID, File, true);
    } catch (const std::exception& Error) {
      platform::dialogs().MessageDlg(QString::fromUtf8(Error.what()), platform::MsgType::Error, platform::OK);
    }
  }
}

// The common course of the clear and switch commands: check the selection, gather the files, ask
// Confirm, run the operation on each file, then update records and view, and report failures last.
// Operation returns true for a file that needed no change, since false puts it in the failure
// report.
void TMainFormCommands::RunTagCommand(bool IncludeOgg, bool IncludeMusepack, int ProgressKind, bool ProcessEveryFile,
                                      const FileOperation& Operation, const std::function<bool()>& Confirm) {
  TKZRContainer* Container = MainForm_->GetActiveContainer();
  if (!Container || !MainForm_->CheckSelection(true, IncludeOgg, IncludeMusepack)) return;
  SetActivity(kDeletingTags);
  const auto Idle = qScopeGuard([this] { SetActivity(QString()); });
  platform::CommandReport Report;
  const QStringList Files = GatherSelectedFiles(*Container);
  // Confirm is asked only when there are files to work on, and an empty one counts as consent.
  // Declining leaves before any file, record or view is touched.
  if (!Files.isEmpty() && Confirm && !Confirm()) return;
  QStringList Failed;
  if (!Files.isEmpty()) Failed = RunWithProgress(Files, ProgressKind, ProcessEveryFile ? 1 : kSwitchBreath, Operation);
  // The library's records follow the files' new tags.
  if (MainForm_->GetActiveViewKind() == ViewKind::DatabaseExplorer) WriteTagsIntoRecords(*Container);
  MainForm_->RefreshActiveView();
  ReportFailedFiles(kNotWritten, Failed, Report);
}

void TMainFormCommands::SwitchCommand(const QString& FieldA, const QString& FieldB) {
  RunTagCommand(true, true, kSwitchingTags, false,
                [=, this](const QString& File) { return SwitchFieldsOfFile(File, FieldA, FieldB); });
}

// ---- The commands

void TMainFormCommands::actClearID31Execute() {
  // The three flags say what to keep, not what to remove: false, true, true removes ID3v1 and
  // keeps ID3v2 and Lyrics3. The next two commands move the false to their own tag.
  RunTagCommand(false, true, ProgressKind::RemovingTags, true,
                [this](const QString& File) { return ClearTagsOfFile(File, false, true, true); });
}

void TMainFormCommands::actClearID32Execute() {
  RunTagCommand(false, true, ProgressKind::RemovingTags, true,
                [this](const QString& File) { return ClearTagsOfFile(File, true, false, true); });
}

void TMainFormCommands::actClearL32Execute() {
  RunTagCommand(false, true, ProgressKind::RemovingTags, true,
                [this](const QString& File) { return ClearTagsOfFile(File, true, true, false); });
}

void TMainFormCommands::actClearAllExecute() {
  RunTagCommand(false, true, ProgressKind::RemovingTags, true, [this](const QString& File) {
    return isOgg(File) ? ClearOggCommentsOfFile(File) : ClearTagsOfFile(File, false, false, false);
  });
}

void TMainFormCommands::actClearOggExecute() {
  // Other files are passed over; the progress still counts them.
  RunTagCommand(true, false, ProgressKind::RemovingTags, true,
                [this](const QString& File) { return !isOgg(File) || ClearOggCommentsOfFile(File); });
}

void TMainFormCommands::actSwitchArtistTitleExecute() {
  SwitchCommand(QStringLiteral("Artist"), QStringLiteral("Title"));
}

void TMainFormCommands::actSwitchArtistAlbumExecute() {
  SwitchCommand(QStringLiteral("Artist"), QStringLiteral("Album"));
}

void TMainFormCommands::actSwitchCommentTitleExecute() {
  SwitchCommand(QStringLiteral("Comment"), QStringLiteral("Title"));
}

void TMainFormCommands::actSwitchTagsCustomExecute() {
  QString FieldA, FieldB;
  // RunTagCommand calls this once the files are gathered and before the first is switched, so the
  // fields are filled in by the time the operation reads them. Choosing the same field twice ends
  // the command just as cancelling does.
  const auto Ask = [&] {
    TSwitchTagsToolBaseForm Tool(OwnerWindow());
    if (RunTool(Tool) != QDialog::Accepted) return false;
    FieldA = Tool.Field1ComboBox->currentText();
    FieldB = Tool.Field2ComboBox->currentText();
    return FieldA != FieldB;
  };
  // Capturing by reference works because RunTagCommand runs the operation to its end before it
  // returns, while both strings still exist.
  RunTagCommand(true, true, kSwitchingTags, false,
                [&](const QString& File) { return SwitchFieldsOfFile(File, FieldA, FieldB); }, Ask);
}

void TMainFormCommands::actWipeTagsExecute() {
  TKZRContainer* Container = MainForm_->GetActiveContainer();
  if (!Container || !MainForm_->CheckSelection(true, true, true)) return;
  SetActivity(kDeletingTags);
  const auto Idle = qScopeGuard([this] { SetActivity(QString()); });
  platform::CommandReport Report;
  const QStringList Files = GatherSelectedFiles(*Container);
  if (Files.isEmpty()) return;
  QStringList Failed;
  {
    // The tool lives only in this block: its failure list is copied out, and the tool is gone
    // before the records and the view are refreshed.
    auto Tool = TToolBaseForm::CreateTool<TWipeTagsToolbaseForm>(OwnerWindow(), MainForm_->GetStandardDataModule(),
                                                                 MainForm_->GetVantorDataModule());
    Tool->SetMainForm(MainForm_);
    for (const QString& File : Files) Tool->AddFile(File);
    RunTool(*Tool);
    Failed = Tool->FailedFiles();
  }
  // Whatever the result: the records and the rows show the files as they are now.
  if (MainForm_->GetActiveViewKind() == ViewKind::DatabaseExplorer) WriteTagsIntoRecords(*Container);
  MainForm_->RefreshActiveView();
  ReportFailedFiles(kNotWritten, Failed, Report);
}

void TMainFormCommands::actSyncTagsExecute() {
  TKZRContainer* Container = MainForm_->GetActiveContainer();
  if (!Container || !MainForm_->CheckSelection(true, true, true)) return;
  platform::CommandReport Report;
  const QStringList Files = GatherSelectedFiles(*Container);
  // Opened even when no file was gathered, unlike the wipe tool. It stays alive to the end of the
  // command because its failure list is read last.
  auto Tool = TToolBaseForm::CreateTool<TTagSyncToolBaseForm>(OwnerWindow(), MainForm_->GetStandardDataModule(),
                                                              MainForm_->GetVantorDataModule());
  Tool->SetMainForm(MainForm_);
  for (const QString& File : Files) Tool->AddFile(File);
  if (RunTool(*Tool) != QDialog::Accepted) return;
  if (MainForm_->GetActiveViewKind() == ViewKind::DatabaseExplorer) WriteTagsIntoRecords(*Container);
  MainForm_->RefreshActiveView();
  ReportFailedFiles(kNotWritten, Tool->FailedFiles(), Report);
}

void TMainFormCommands::actRateFilesExecute() {
  TKZRContainer* Container = MainForm_->GetActiveContainer();
  if (!Container) return;
  WaitCursor Cursor;
  if (!MainForm_->CheckSelection(true, true, true)) return;
  SetActivity(kRatingFiles);
  const auto Idle = qScopeGuard([this] { SetActivity(QString()); });
  TStandardDatabaseDataModule* Standard = MainForm_->GetStandardDataModule();
  // Without a standard data module the rating is 0, and that value is written like any other.
  const int Rating = Standard ? Standard->RatingValue : 0;
  const FileOperation Rate = [this, Rating](const QString& File) { return RateFile(File, Rating); };
  platform::CommandReport Report;
  QStringList Failed;

  // In the database view the rating goes to the library, and to the files only if the setting asks
  // for it. In other views the files are the only place it is stored, so they are written whatever
  // the setting says.
  if (MainForm_->GetActiveViewKind() == ViewKind::DatabaseExplorer) {
    QList<qint64> IDs, Written;
    bool TagsToo = false;
    try {
      // A setting that cannot be read leaves TagsToo false, so the files stay untouched and only
      // the library takes the rating.
      TagsToo = Standard && Standard->RegVantor && Standard->RegVantor->GetUpdateTagsDBRating();
    } catch (const platform::RegistryError&) {
    }
    std::vector<std::pair<qint64, QString>> Files;
    const QStringList Gathered = TagsToo ? GatherSelectedFiles(*Container) : QStringList();
    const QSet<QString> There(Gathered.begin(), Gathered.end());
    for (TKZRNode* Node : Container->SelectedNodes()) {
      // Every selected record is rated in the library, but only those whose path was gathered go
      // on to have their file written. With TagsToo false nothing was gathered, and Files stays
      // empty.
      IDs << Node->Data.ID;
      const QString Path = Node->Data.FullPath();
      if (There.contains(Path)) Files.emplace_back(Node->Data.ID, Path);
    }
    if (!Files.empty()) {
      QStringList Paths;
      for (const auto& F : Files) Paths << F.second;
      Failed = RunWithProgress(Paths, kApplyingRating, 1, Rate);
      // The files come before the library because UpdateRating needs to know which were written.
      // With records 7, 8 and 9 selected and the file of 8 failing, IDs holds 7, 8, 9 and Written
      // holds 7, 9.
      for (const auto& F : Files)
        if (!Failed.contains(F.second)) Written << F.first;
    }
    TVantorDataModule* Library = MainForm_->GetVantorDataModule();
    if (!IDs.isEmpty() && Library) {
      // The library update is a single call for all records, hence a progress total of 1.
      ProgressScope Progress(MainForm_->GetGeneralDataModule(), ProgressKind::UpdatingDatabase, 1);
      QString Error;
      if (!Library->UpdateRating(IDs, Rating, Written, &Error))
        platform::dialogs().MessageDlg(Error, platform::MsgType::Error, platform::OK);
    }
  } else {
    const QStringList Files = GatherSelectedFiles(*Container);
    if (!Files.isEmpty()) Failed = RunWithProgress(Files, kApplyingRating, 1, Rate);
  }
  MainForm_->RefreshActiveView();
  ReportFailedFiles(kNotWritten, Failed, Report);
}
