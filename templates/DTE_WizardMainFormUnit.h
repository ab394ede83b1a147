#pragma once
// The "Dynamic Tag Editor": tags a selection of audio files one file at a time on a page
// that shows only the fields the user chose. Steps: welcome (0), the field list with its
// templates (1), one page per file (2 .. n + 1) and the finish (n + 2), which commits every
// file's cache tag files and, in the database view, re-reads each written file into its
// library record.
//
// The action data module creates it with the view kind, walks the selection into AddFile,
// runs InitializeWizard and shows it modally (inside a library transaction in the database
// view that only OK keeps). The result is OK after a finish that wrote at least one file.
//
// While the finish, "All >>" or a look-up runs, Back, Next, All and Cancel are disabled and
// closing is ignored; the finish and "All >>" show "File i of n" and stop between files
// when the progress window is cancelled. A cancelled run deletes the cache and picture
// files it made (files named after this run's cache names only).

#include <QSet>
#include <functional>
#include <memory>

#include "core/ToolBaseFormUnit.h"
#include "core/ToolFileList.h"
#include "core/VantorInterfaceUnit.h"
// The panel's header uses the palette's class inline without including it.
#include "templates/DTE_AdjustTemplateFrame.h"
#include "templates/DTE_WizardApply.h"
#include "templates/FilenameToTagHelpUnit.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QToolBar;
class QToolButton;
class TATEMiniPlayer;
class TDTE_FieldListFrame;
class TDTE_TagFrame;
class TDTE_WelcomeFrame;
class TRegVantor;

class TDTE_WizardMainForm : public TToolBaseForm,
                            public IDynamicTagEditor,
                            public IMiniPlayerHost,
                            public IDTE_FilenameToTagHost {
  Q_OBJECT
 public:
  TDTE_WizardMainForm(QWidget* AOwner, int ViewKind, IMainForm* MainForm);
  ~TDTE_WizardMainForm() override;  // stores the settings and the field list

  // The per-file callback of the selection walk; a file already listed is ignored.
  bool AddFile(const QString& FileName, int DatabaseID);
  // Reads the settings into the wizard and picks the first step.
  void InitializeWizard();

  // IDynamicTagEditor
  void SetStepTexts(const QString& ToolName, const QString& StepDescription) override;
  void EnableNext(bool Value) override;
  // IMiniPlayerHost
  QString GetPlayFileName() override;
  int GetPlayLength() override;
  // IDTE_FilenameToTagHost: the page's fields for the filename-to-tag panel.
  QString CurrentFileName() const override;
  bool UseCapitalizer() const override;
  bool HasTextField(const QString& Id) const override;
  QString TextFieldText(const QString& Id) const override;
  void EditTextField(const QString& Id, const QString& Text) override;
  void LoadTextField(const QString& Id, const QString& Text) override;
  void LoadNumberField(const QString& Id, int Part, int Value) override;
  int YearFieldValue(const QString& Id) const override;
  void LoadYearField(const QString& Id, int Value, bool SaveFlag) override;
  void LoadBPMText(const QString& Id, const QString& Text) override;
  void SetFieldSaved(const QString& Id) override;
  void ReloadPage() override;
  // The exit handler of the page's fields: the capitalizer, when it is on.
  void FieldExit(QWidget* Field);

  // Shows the current step (done when the window is first shown).
  void ShowStep();
  int FileCount() const { return Files.GetCount(); }
  // True while a finish, "All >>" or a look-up runs.
  bool IsBusy() const { return Busy_ > 0; }

  // Asked before each file of the finish and of "All >>" (index from 0, count, file);
  // false stops there. By default the main window's progress window with Cancel.
  std::function<bool(int Index, int Count, const QString& FileName)> Progress;

  int Step = 0;
  int PreviousStep = 0;
  int Direction = 1;
  bool Finished = false;
  int ViewKind = 1;
  bool AllMode = false;
  TToolFileList Files;
  QString CacheFolder;    // with a trailing "/"
  QString TempFolder;     // with a trailing "/"
  TDTEApplyReport LastReport;  // what the finish did

  QLabel* StepDescLabel;
  QStackedWidget* Pages;
  TDTE_WelcomeFrame* DTE_WelcomeFrame1;
  TDTE_FieldListFrame* DTE_AdjustTemplateFrame1;
  TDTE_AdjustTemplateFrame* FilenameToTagRmPanel;
  QWidget* TagPageHost;  // where the file pages are shown
  QLabel* UnreadableLabel;  // on the page of a file that could not be read, why
  TDTE_TagFrame* TagPage = nullptr;
  QWidget* ControlsPanel;
  QLineEdit* FilenameEdit;
  QToolBar* TagToolBar;
  QToolButton* SettingsButton;
  QMenu* SettingsPopupMenu;
  QPushButton* AllButton;
  QPushButton* BackButton;
  QPushButton* NextButton;
  QPushButton* CancelButton;

  QAction* actAll;
  QAction* actExitWizard;
  QAction* actSaveID31;
  QAction* actMergeWithExistingTags;
  QAction* actUseCapitalizer;
  QAction* actAutoIncTrack;
  QAction* actGetEncodingDate;
  QAction* actGetOriginalFileName;
  QAction* actAutoSortOrder;
  QAction* actAutoPlay;
  QAction* actCDDB;
  QAction* actRevert;
  QAction* actMiniPlayer;

 public slots:
  void BackButtonClick();
  void NextButtonClick();
  void actAllExecute();
  void actAutoSortOrderExecute();
  void actAutoPlayExecute();
  void actCDDBExecute();
  void actRevertExecute();

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 public:
  // The close request (Cancel, Escape, the close box): refused while busy; on a file page
  // the exit question decides. Cancelled runs remove their own cache files.
  void reject() override;

 private:
  class BusyScope;
  QAction* MakeAction(const char* Name, const QString& Caption, bool Checkable = false);
  void BuildSettingsMenu();
  void ReadSettings(TRegVantor& Settings);
  void WriteSettings(TRegVantor& Settings);
  void UpdateButtons();
  bool ConfirmExit();
  // The file pages.
  void BuildTagPage();
  void LoadCurrentPage();
  void SaveCurrentPage();
  // The finish.
  void ApplyTags();
  // Writes the files' cache tag files into them (Only: those files; empty: every file) and
  // notes the files written.
  TDTEApplyReport CommitFiles(const QList<int>& Only);
  // Asks about every file the finish refused because another program changed it and does
  // what the user chose at once: Yes writes the user's changed fields on what the file
  // holds now, No leaves the file as it is. The index of the first file still to be saved
  // (the page to go back to), -1 when none is.
  int ResolveChangedFiles(const TDTEApplyReport& Report);
  std::function<bool(int, int, const QString&)> MainProgress();
  void CloseProgress();
  // Deletes the files of this run in the cache and temporary folders; KeepTags keeps the
  // cache tag files (".ID32", ".ID31", ".OGG") of the files not written.
  void DeleteRunFiles(bool KeepTags);

  IMainForm* MainForm_;
  std::unique_ptr<TATEMiniPlayer> MiniPlayer_;
  int Busy_ = 0;
  bool NextAllowed_ = true;
  bool Initialized_ = false;
  std::unique_ptr<TRegVantor> Settings_;
  bool Shown_ = false;
  bool Closing_ = false;
  // The files the finishes of this run wrote, and the files the user chose to leave as
  // another program saved them. The page of either is saved again only once the user
  // changes it: passing it by Next, Back or "All >>" writes nothing into the file.
  QSet<int> Written_;
  QSet<int> Left_;
  // The file the page shows and everything on the page as it was shown.
  int ShownIndex_ = -1;
  QString ShownValues_;
  // The files whose tag of more frames than a load reads the user was told about.
  QSet<QString> PastBoundShown_;
};
