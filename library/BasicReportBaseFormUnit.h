#pragma once
// "Basic Report": the tool window in which the user chooses what the basic report of the
// current view's list shows (elements, columns and their order, text or HTML with their
// options), previews it or saves it. Every choice is kept in the settings store under
// "Tools\Basic Report"; the settings are read when the window is first shown and written
// back when it is freed.

#include <functional>
#include <memory>

#include "library/KZRReportUnit.h"
#include "library/ReportFileUnit.h"
#include "library/ReportToolForm.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QAction;
class TKZRContainer;
class TKZRHTMLColorEdit;
class TKZRSpeedButton;
class TRegVantor;

class TBasicReportBaseForm : public TReportToolForm {
  Q_OBJECT
 public:
  // ViewKind 2 is the database explorer; other views have no libraries or volumes.
  // List (not owned) is the current view's list; Settings (not owned) may be nullptr.
  TBasicReportBaseForm(QWidget* AOwner, int ViewKind, TKZRContainer* List, TRegVantor* Settings);
  ~TBasicReportBaseForm() override;

  // Where the preview is written ("~brep.txt" or "~brep.html"), with a trailing "/".
  QString CacheFolder;
  // Opens the preview with its associated program; ShellOpen unless replaced. When it
  // cannot, the preview is shown in the program's own window.
  std::function<bool(const QString& Path)> OpenFile;
  // The colour chooser: true with the chosen colour in Color; a Qt dialog unless replaced.
  std::function<bool(QColor& Color)> ChooseColor;
  // A report is built under the progress window of the main window's general data module
  // (ProgressModule) when the main window owns the form.

  // 1 Text, 2 HTML, 0 when neither is chosen.
  int GetMode() const;
  // Builds the report in Mode and saves it to FileName (a name ending in ".pdf" as a PDF),
  // under the progress window; false when it was cancelled (the file stays as it was) or
  // could not be written (after showing why). The window's controls wait meanwhile.
  bool CreateReport(const QString& FileName, int Mode, TReportTarget Target = TReportTarget::UserFile);
  // The column list as the report takes it: order and ticks.
  QList<TReportColumn> Columns() const;

  QGroupBox* ElementsGroupBox;
  QCheckBox* LibrariesCheckBox;
  QCheckBox* VolumesCheckBox;
  QCheckBox* FoldersCheckBox;
  QCheckBox* FileNamesCheckBox;
  QGroupBox* ColumnsGroupBox;
  QListWidget* ItemsCheckListBox;
  QAction* actAll;
  QAction* actNone;
  TKZRSpeedButton* AllKZRSpeedButton;
  TKZRSpeedButton* NoneKZRSpeedButton;
  TKZRSpeedButton* UpKZRSpeedButton;
  TKZRSpeedButton* DownKZRSpeedButton;
  QGroupBox* FormatGroupBox;
  QRadioButton* TextRadioButton;
  QRadioButton* HTMLRadioButton;
  QWidget* TextOptionsPanel;
  QLineEdit* TextSeparatorEdit;
  QWidget* HTMLOptionsPanel;
  std::array<QWidget*, 4> ColorPanels;           // PNL_Libraries, PNL_Volumes, PNL_Folders, PNL_Filenames
  std::array<TKZRHTMLColorEdit*, 4> ColorEdits;  // ced_Libraries, ced_Volumes, ced_Folders, ced_Filenames
  QCheckBox* HTMLBorderCheckBox;
  QGroupBox* OptionsGroupBox;
  QCheckBox* ExcludeNameCheckBox;
  QCheckBox* HeaderCheckBox;
  QPushButton* PreviewButton;
  QPushButton* Button1;
  QPushButton* Button2;

 public slots:
  void FormShow();
  void TypeChange();
  void ElementCheckHandler();
  void ChangeColorClick(int Tag);
  void UpKZRSpeedButtonClick();
  void DownKZRSpeedButtonClick();
  void actAllExecute();
  void actNoneExecute();
  void PreviewButtonClick();
  void Button1Click();

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  void SaveSettings();
  void MoveSelected(int By);
  // What the report shows, as the controls say before a build (they wait while it runs).
  struct TChoices {
    QList<TReportColumn> Columns;
    bool Libraries, Volumes, Folders, Filenames, Exclude, Border, Headers;
  };
  // The choices, the separator and the colours handed to the report.
  TChoices TakeChoices();
  // CreateReport's work under Run, which may be the progress window of a longer build.
  bool BuildReport(TReportRun& Run, const TChoices& Chosen, const QString& FileName, int Mode, TReportTarget Target);

  int viewKind_;
  TKZRContainer* list_;
  TRegVantor* settings_;
  std::unique_ptr<TKZRBasicReport> report_;
  bool shown_ = false;
};
