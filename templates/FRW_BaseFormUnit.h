#pragma once
// The "File Rename Wizard": renames, copies or moves the selected audio files by names
// built from their tags, optionally into folders generated from tags. Five steps: welcome,
// template choice, field choice, configuration, preview; Finish performs the operation,
// records new paths in the library database or the playlist when the files came from
// there, updates the current view's list and reports which files were done and which not.
//
// The action data module creates it with the view kind, adds the selection with AddFile
// and runs it modally (inside a library transaction in the database view); the result is
// Accepted when any file was handled.

#include <QPointer>
#include <functional>

#include "core/ToolBaseFormUnit.h"
#include "core/ToolFileList.h"
#include "core/VantorInterfaceUnit.h"
#include "templates/RenameWizardEngine.h"

class QAction;
class QLabel;
class QPushButton;
class QStackedWidget;
class TRenameWizardConfigureFrame;
class TRenameWizardFinalPreviewFrame;
class TRenameWizardSelectFieldsFrame;
class TRenameWizardSelectTemplateFrame;
class TRenameWizardWelcomeFrame;

class TFRW_BaseForm : public TToolBaseForm, public IBasicWizard {
  Q_OBJECT
 public:
  TFRW_BaseForm(QWidget* Owner, int ViewKind, IMainForm* MainForm);
  ~TFRW_BaseForm() override;

  bool AddFile(const QString& FileName, int ID);
  void SetStepTexts(const QString& ToolName, const QString& StepDescription) override;
  // Shows the current step (done when the window is shown).
  void ShowStep();

  TToolFileList Files;
  int Step = 0;
  int ViewKind = 1;
  QString LastTemplate;
  bool Performed = false;
  TRenameReport LastReport;
  // Asked before each file of the preview and the operation; false stops there. By default
  // the main window's progress window with its Cancel button.
  TRenameProgress Progress;

  QLabel* StepDescLabel;
  QAction* actNext;
  QAction* actBack;
  QPushButton* NextButton;
  QPushButton* BackButton;
  QPushButton* CancelButton;
  QStackedWidget* Pages;
  TRenameWizardWelcomeFrame* WelcomeFrame;
  TRenameWizardSelectTemplateFrame* TemplateFrame;
  TRenameWizardSelectFieldsFrame* FieldsFrame;
  TRenameWizardConfigureFrame* ConfigureFrame;
  TRenameWizardFinalPreviewFrame* PreviewFrame;

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  void NextClick();
  void BackClick();
  bool LoadSelectedTemplate();
  void BuildPreview();
  void Perform();
  void UpdateViewList(const TRenameTemplate& Settings);
  TRenameProgress MainProgress();
  void FinishProgress();
  IMainForm* MainForm_;
  bool Shown_ = false;
};
