#pragma once
// The "CDDB Wizard": tags the selected audio files with album data from a CDDB server.
// The user picks how the disc is identified (the audio CD, the files' lengths, or each
// file's own table of contents), the wizard asks the server, shows one editable grid row
// per file and writes the rows into the files through the tag cache.
//
// The action data module creates it with the view kind, adds the selection with AddFile,
// calls Start and runs it modally (inside a library transaction in the database view, kept
// on OK). It ends with OK when any file was written.
//
// While the server is asked the window ignores closing; its Cancel button aborts the
// request instead.

#include <QHash>
#include <memory>
#include <optional>
#include <vector>

#include "core/ToolBaseFormUnit.h"
#include "core/ToolFileList.h"
#include "core/VantorInterfaceUnit.h"
#include "online/CDDBWizardApply.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolBar;
class TCDDBHandler;
class TCDDDBW_WelcomeFrame;
class TCDDBW_ProgressFrame;
class TCDDBW_ResultsFrame;
class TCDDBW_SelectTOCFrame;

class TCDDBW_BaseForm : public TToolBaseForm, public IBasicWizard {
  Q_OBJECT
 public:
  enum TStep { stWelcome = 0, stSelectTOC = 1, stQuery = 2, stResults = 3, stApply = 4 };

  // MainForm (may be null) gives the capitalizer, the progress window, the tag cache
  // settings and, in the database view, the library whose records are refreshed.
  TCDDBW_BaseForm(QWidget* Owner, int ViewKind, IMainForm* MainForm);
  ~TCDDBW_BaseForm() override;

  bool AddFile(const QString& FileName, int DatabaseID);
  // Shows the first step: the welcome page, or the TOC page when it is to be skipped.
  void Start();
  void SetStepTexts(const QString& ToolName, const QString& StepDescription) override;

  void NextStep();
  void PreviousStep();
  // The look-up is running (closing is ignored meanwhile).
  bool Querying() const { return Querying_; }

  // The device or image read in the audio-CD mode; the default drive when empty.
  QString CDDevice;

  TToolFileList Files;
  int Step = stWelcome;
  int ViewKind = 1;
  bool Applied = false;
  TCDDBApplyResult LastApply;

  QLabel* StepDescLabel;
  QPushButton* BackButton;
  QPushButton* NextButton;
  QPushButton* Button3;  // "Cancel"
  QToolBar* TagToolBar;
  QLineEdit* FilenameEdit;
  QStackedWidget* Pages;
  TCDDDBW_WelcomeFrame* WelcomeFrame;
  TCDDBW_SelectTOCFrame* SelectTOCFrame;
  TCDDBW_ProgressFrame* ProgressFrame;
  TCDDBW_ResultsFrame* ResultsFrame;

 public slots:
  void reject() override;
  void actExitWizardExecute();

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  void ShowStep();
  void RunQuery();
  void FillResults();
  void ApplyTags();
  void FileProgress(int FileIndex);
  void ShowCurrentRowFile();
  // Heads every grid row with the name of the file it is written into.
  void ShowRowFiles();
  // The disc track a grid row holds: its Track cell's number, else the row's position.
  int RowTrackNumber(int Row) const;
  // In the modes that hand disc track n to the n-th file: the files' own track numbers,
  // the files whose numbers differ from their rows ("name: track n, gets track m"), the
  // note that says so on the results page, and the files ordered by those numbers.
  void ReadOwnTrackNumbers();
  QStringList TrackMismatches() const;
  void ShowOrderNote();
  void OrderFilesByTrackNumbers();
  // Before writing: while files and rows disagree, asks whether to order the files, write
  // as listed or go back. True to go on writing.
  bool ConfirmFileOrder();
  // The grid row of file Index as it is to be written; none for a file without a row and
  // for a "No Information Found" row the user left as it was.
  std::optional<QStringList> RowToWrite(int Index) const;
  void ReadSettings();
  void WriteSettings();

  IMainForm* MainForm_;
  std::unique_ptr<TCDDBHandler> Handler_;
  bool Querying_ = false;
  int QueriedMode_ = 0;  // the TOC mode of the look-up the grid shows
  QHash<QString, int> OwnTracks_;  // file -> its own track number (0: none)
  // The texts each grid row was filled with, and whether it stood for a file without data.
  std::vector<QStringList> Filled_;
  std::vector<bool> NoInformation_;
};
