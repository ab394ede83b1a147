#pragma once
// "CD Burner Wizard": five steps (welcome, settings, files/directories, burner settings,
// finish) over a stack of pages. The work page fills a disc of the chosen capacity; the
// burner settings page takes the ticked items and the drive; Finish burns through the
// progress window when the drive can write, else explains how to reach the drive.
//
// The action data module creates it and shows it modally. The two "do not show" boxes
// are read from the settings at creation and written back when the wizard goes away.

#include <functional>

#include "core/ToolBaseFormUnit.h"
#include "online/CDBurnerUnit.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class TCDB_BurnFrame;
class TCDB_BurnProgressForm;
class TCDB_OptionsFrame;
class TCDB_WelcomeFrame;
class TCDB_WorkFrame;

class TCDB_WizardMainForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TCDB_WizardMainForm(QWidget* Owner = nullptr);
  ~TCDB_WizardMainForm() override;

  // Shows the page of the current step (0 welcome ... 3 burner settings; 4 burns).
  void ShowPage();
  void NextButtonClick();
  void BackButtonClick();

  // The modal run of the progress window; exec() unless a test answers in its place.
  std::function<int(QDialog&)> RunModal;

  int Step = 0;
  TCDBurner Burner;
  TCDB_BurnProgressForm* BurnProgressForm;

  QLabel* CDBurnerStepLabel;
  QStackedWidget* Pages;
  TCDB_WelcomeFrame* WelcomeFrame;
  TCDB_OptionsFrame* OptionsFrame;
  TCDB_WorkFrame* WorkFrame;
  TCDB_BurnFrame* BurnFrame;
  QPushButton* BackButton;
  QPushButton* NextButton;
  QPushButton* CancelButton;

 private:
  void SetStepTexts(const QString& ToolName, const QString& StepDescription);
  void ShowWorkPage();
  bool ShowBurnPage();
  void Finish();
};
