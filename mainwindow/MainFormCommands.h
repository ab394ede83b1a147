#pragma once
// The main window's commands on the current view's selection: clearing tags, switching two
// fields, rating, copying, moving and deleting files, selections by tag kind, playlist
// export, hand-off to the external media player, file properties and the launchers of the
// tag tools. The object is created with the main window as its parent, so every action is
// a descendant of the window and other modules find it by its object name.
//
// Every command takes the current view's list itself and reports through the shared
// progress window. Files a command could not write, copy, move or delete are listed once
// at its end; the command goes on with the other files.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class IMainForm;
class QAction;
class QDialog;
class QWidget;
class TKZRContainer;
class TKZRFolderDialog;
class TPathChanges;
namespace platform {
class CommandReport;
}

class TMainFormCommands : public QObject {
  Q_OBJECT

 public:
  // Owner is the main window (a QObject, a widget in the program); MainForm its services.
  TMainFormCommands(QObject* Owner, IMainForm* MainForm);
  ~TMainFormCommands() override;

  // The tooltip of a command whose tool is not part of this version yet.
  static QString NotAvailableText();  // "Not available in this version yet"

  // The view keys of the three lists' column layouts.
  static QString ExplorerColumnsKey();
  static QString DatabaseColumnsKey();
  static QString PlaylistColumnsKey();

  // Runs a tool dialog modally; the dialog's exec() unless a caller (the tests) sets another.
  std::function<int(QDialog&)> RunModal;

  // ---- Per-file operations (also used by the views). Each reports failure with false;
  // a file another program holds, or a read-only one, is reported to the user.
  // Rewrites FileName keeping only the tag kinds asked for.
  bool ClearTagsOfFile(const QString& FileName, bool KeepID3v1, bool KeepID3v2, bool KeepLyrics3);
  // Removes every Vorbis comment of an Ogg Vorbis file.
  bool ClearOggCommentsOfFile(const QString& FileName);
  // Exchanges the texts of two fields ("Artist", "Title", "Album", "Comment", ...).
  bool SwitchFieldsOfFile(const QString& FileName, const QString& FieldA, const QString& FieldB);
  // Puts the rating (0-5) into the file's "#Vantor2 Rating" user text.
  bool RateFile(const QString& FileName, int Rating);
  // Copies (Copy) or moves the files of Container's rows named in Files into Folder, as
  // "Copy Files..." and "Move Files..." do once their folder is chosen: a name taken there
  // gets a free "name(n)", a file that cannot go stays with its row and is listed, the
  // list follows what was moved. Paths that are not rows of Container are left alone.
  void PutFilesIntoFolder(TKZRContainer& Container, const QStringList& Files, const QString& Folder, bool Copy);

  // ---- Actions, named as the window's design names them.
  QAction *actClearID31, *actClearID32, *actClearL32, *actClearAll, *actClearOgg;
  QAction *actSwitchArtistTitle, *actSwitchArtistAlbum, *actSwitchCommentTitle, *actSwitchTagsCustom;
  QAction *actWipeTags, *actSyncTags, *actExtractTags, *actImportTags, *actFilenameChanger, *actMixTagger;
  QAction *actRemapPath, *actPreferences, *actWordPrefs, *actConfigureColumns;
  QAction *actRateFiles, *actCopyFiles, *actMoveFiles, *actDeleteFiles;
  QAction *actSelectAll, *actSelectNone, *actSelectInverted, *actSelectNoTags, *actSelectAllID31,
      *actSelectAllID32, *actSelectAllLyrics3, *actSelectAllUnavailable;
  QAction *actExportPlaylist, *actEnqueueToWinamp, *actProperties, *actDelegatedQuickTagSave;

  // Chooses the target folder of copy and move.
  TKZRFolderDialog* KZRFolderDialog;

 signals:
  // The preferences dialog was closed with OK; the main window hands the new settings on.
  void preferencesApplied();

 public slots:
  void actClearID31Execute();
  void actClearID32Execute();
  void actClearL32Execute();
  void actClearAllExecute();
  void actClearOggExecute();
  void actSwitchArtistTitleExecute();
  void actSwitchArtistAlbumExecute();
  void actSwitchCommentTitleExecute();
  void actSwitchTagsCustomExecute();
  void actWipeTagsExecute();
  void actSyncTagsExecute();
  void actWordPrefsExecute();
  void actRateFilesExecute();
  void actCopyFilesExecute();
  void actMoveFilesExecute();
  void actDeleteFilesExecute();
  void actExtractTagsExecute();
  void actImportTagsExecute();
  void actFilenameChangerExecute();
  void actMixTaggerExecute();
  void actRemapPathExecute();
  void actPreferencesExecute();
  void actConfigureColumnsExecute();
  void actExportPlaylistExecute();
  void actEnqueueToWinampExecute();
  void actPropertiesExecute();
  void actDelegatedQuickTagSaveExecute();

 private:
  using FileOperation = std::function<bool(const QString& FileName)>;

  using Command = void (TMainFormCommands::*)();
  QAction* MakeAction(const char* Name, const QString& Caption, const QString& Hint, Command Handler = nullptr);
  static void RunCommand(const std::function<void()>& Body);
  void CreateTagActions();
  void CreateFileActions();
  void CreateSelectionActions();
  void CreateToolActions();
  QWidget* OwnerWindow() const;
  int RunTool(QDialog& Tool);

  // The common run of the clear and switch commands.
  // Confirm, when given, runs once files were gathered; false stops the command there.
  void RunTagCommand(bool IncludeOgg, bool IncludeMusepack, int ProgressKind, bool ProcessEveryFile,
                     const FileOperation& Operation, const std::function<bool()>& Confirm = {});
  void SwitchCommand(const QString& FieldA, const QString& FieldB);
  // The files of the stored tag tools: the selection check (all kinds), then the gathering.
  QStringList SelectionForTool();
  // Runs Operation over Files under a progress window of Kind; the files it failed on.
  QStringList RunWithProgress(const QStringList& Files, int ProgressKind, int ProcessEvery,
                              const FileOperation& Operation);
  void WriteTagsIntoRecords(TKZRContainer& Container);
  void SetActivity(const QString& Text);

  bool ChooseTargetFolder(const QStringList& Files, QString& Folder);
  // What a copy or a move of files into a folder leaves to tell: the files that could not go,
  // each with its reason, and what the files that went could not keep (their attributes, ACL,
  // permissions where the new place cannot hold them), each led by the new file's path.
  struct TPutFiles {
    QStringList Failed;
    QStringList NotKept;
  };
  // Copies Files into Folder; what is left to tell is told to the user in one message.
  void CopyItems(const QStringList& Files, const QString& Folder);
  // Moves Files into Folder; every place that holds their paths follows the files that
  // went (IMainForm::PathsChanged). What is left to tell, for one message (ReportPutFiles).
  TPutFiles MoveItems(TKZRContainer& Container, const QStringList& Files, const QString& Folder);
  static void ReportPutFiles(bool Copy, const TPutFiles& Put);
  // After the files of Changes went: the places that hold their paths follow, and the view
  // the command ran from shows its list again.
  void ApplyPathChanges(TKZRContainer& Container, const TPathChanges& Changes);
  // The header of the view shown counts the rows its list holds after a command.
  void UpdateShownHeader(TKZRContainer& Container);
  QString RecycleFolder() const;
  QString TagCacheFolder() const;

  IMainForm* MainForm_;
};

// Lists the files a command could not handle, after a heading; nothing when there are none.
void ReportFailedFiles(const QString& Heading, const QStringList& Files);
// The same list said first in the command's one message, before what the files' saves told
// on the way (each save's fault in a box of its own came before, a box a file).
void ReportFailedFiles(const QString& Heading, const QStringList& Files, platform::CommandReport& Report);
