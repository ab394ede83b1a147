#pragma once
// TActionDataModule: the actions that start the tools and wizards working on the current
// view's selection or on the library (MainActionList), and the now-playing popup. The main
// window creates it as its child; it reaches the window only through the IMainForm its
// owner implements, and every action is a child of the module, so that views find them
// by name on the main window.
//
// The wizards and editors run inside database transactions: the scopes are RAII savepoints
// (a transaction of their own at the top level, nested inside one a caller holds), kept
// only when the tool says so. An error escaping a tool rolls its scopes back and is shown;
// it never crosses the event loop.

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

#include "core/StatisticsQuery.h"
#include "core/VantorInterfaceUnit.h"

class QAction;
class QDialog;
class QWidget;
class TNowPlayingPopup;

class TActionDataModule : public QObject {
  Q_OBJECT

 public:
  // The tooltip of the actions whose tool the program does not have yet.

  // Owner is the main window; it must implement IMainForm.
  explicit TActionDataModule(QObject* Owner);
  ~TActionDataModule() override;

  // The 22 actions, in the designed order.
  QList<QAction*> MainActionList;
  QAction* actBasicReport;
  QAction* actAutoFitColumns;
  QAction* actAddToDatabaseAssistant;
  QAction* actAddToDatabaseAssistWithFiles;
  QAction* actAddDirectoryToDatabase;
  QAction* actAddDirectoryRecursivelyToDatabase;
  QAction* actCDDBWizard;
  QAction* actDBStatistics;
  QAction* actDTEWizard;
  QAction* actExtractAttachedPictures;
  QAction* actAddToDefaultPlaylist;
  QAction* actAddToNewPlaylist;
  QAction* actFRWizard;
  QAction* actAddCDAssistant;
  QAction* actMPEGAnalyzer;
  QAction* actLyrics3TagEditor;
  QAction* actATE;
  QAction* actEditDBItems;
  QAction* actNowPlaying;
  QAction* actCDBWizard;
  QAction* actBackup;
  QAction* actRestore;

  // The modal run of every tool and wizard the module opens; gives the dialog's result.
  // exec() unless replaced (tests answer in its place).
  std::function<int(QDialog& Tool)> RunModal;

  // The now-playing popup; nullptr until the first "Now Playing..." command.
  TNowPlayingPopup* MSNPopUp() const { return popup_.get(); }

 public slots:
  // The basic report of the current view's list.
  void actBasicReportExecute();
  void actAutoFitColumnsExecute();
  void actAddToDefaultPlaylistExecute();
  void actAddToNewPlaylistExecute();
  void actExtractAttachedPicturesExecute();
  void actMPEGAnalyzerExecute();
  void actBackupExecute();
  void actRestoreExecute();
  // The statistics window over the database view's scope.
  void actDBStatisticsExecute();
  void actFRWizardExecute();
  void actCDDBWizardExecute();
  void actDTEWizardExecute();
  void actLyrics3TagEditorExecute();
  void actATEExecute();
  void actEditDBItemsExecute();
  void actNowPlayingExecute();
  // The CD burner wizard, modal.
  void actCDBWizardExecute();
  // The add-to-database assistant: empty (preset with the database view's library and
  // volume), with the selected files, or with the audio files of the current folder.
  void actAddToDatabaseAssistantExecute();
  void actAddToDatabaseAssistWithFilesExecute();
  void actAddDirectoryToDatabaseExecute();
  void actAddDirectoryRecursivelyToDatabaseExecute();
  // The add-audio-CD assistant for the disc in the CD-audio drive; without a disc, says so.
  void actAddCDAssistantExecute();

 protected:
  // ---- The routines the wizard and editor actions run; their tools plug in here.

  // A wizard over the selection: the dialog, its add-file method and, for the wizards
  // that have it, the preparation of its pages before it is shown.
  struct TWizardRun {
    std::unique_ptr<QDialog> Wizard;
    TForEachFileCallback AddFile;
    std::function<void()> PreparePages;
  };
  // Builds the wizard with its owner and the view kind it was started in.
  using TWizardFactory = std::function<TWizardRun(QWidget* Owner, int ViewKind)>;
  // Checks the selection (all kinds), walks it into the wizard and shows it; in the
  // database view it runs inside a library transaction that only OK keeps, after which
  // the view is refreshed.
  void RunWizardWithTransaction(const TWizardFactory& Factory);

  // A tag editor over the selection: the dialog, its add-file method, its set-up once the
  // files are in and the library transaction is open (mode, tool name, capitalizer), and
  // whether it changed anything.
  struct TTagEditorRun {
    std::unique_ptr<QDialog> Editor;
    TForEachFileCallback AddFile;
    std::function<void()> Prepare;
    std::function<bool()> Modified;
  };
  enum class TTagEditorKind {
    AdvancedTagEditor,    // MPEG and Musepack files; library transaction in the database view
    DatabaseItemsEditor,  // every kind, unavailable files too; library transaction always
  };
  using TTagEditorFactory = std::function<TTagEditorRun(QWidget* Owner, int ViewKind)>;
  // The editor runs inside a standard-database transaction (and a library one where its
  // kind says), kept when it closes; the temporary ID3 tag files are deleted afterwards.
  void RunTagEditor(TTagEditorKind Kind, const TTagEditorFactory& Factory);
  // The advanced tag editor over the selection, or over the selected library records.
  void RunAdvancedTagEditor(TTagEditorKind Kind);

  // The statistics window's scope for the current view: the library or volume focused in
  // the database view's library/volume tree, else the whole database. Also set as the
  // library data module's FieldQueryFormat, where the window reads it.
  TStatisticsScope PrepareStatisticsScope();

  // Deletes the temporary tag files the editors leave in the cache folder: "~*.ID3*"
  // after the tag editors, "~*.L3" after the Lyrics3 editor. Nothing else is touched.
  enum class TTempTagFiles { ID3, Lyrics3 };
  void DeleteTemporaryTagFiles(TTempTagFiles Kind);

 private:
  QAction* AddAction(const char* Name, const QString& Caption, const QString& Hint = {});
  QWidget* OwnerWidget() const;
  // Runs the add-to-database assistant modally; after OK the database view is refreshed.
  void RunAddToDatabase(QDialog& Assistant);
  void AddFolderToDatabase(bool Recursive);
  // Walks the selection into AddFile, MPEG files only, with the messages about the files
  // left out; false (after OnlyMPEGText) when no file was taken.
  bool AddMPEGSelection(const std::function<bool(const QString&)>& AddFile, const QString& OnlyMPEGText);
  // A tool's modal run through RunModal; errors reach the caller.
  int RunTool(QDialog& Tool);
  // The same for a tool that holds no transaction of the module's: an error escaping it
  // is shown and counts as a cancel.
  int RunToolShowingErrors(QDialog& Tool);
  // Shows an error that escaped a tool, as the default handler would.
  static void ShowToolError(const std::exception_ptr& Error);

  IMainForm* MainForm;
  std::unique_ptr<TNowPlayingPopup> popup_;
};
