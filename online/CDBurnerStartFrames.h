#pragma once
// The burner wizard's first two pages: the welcome page and the choice of creation mode
// (automatic: scan one root folder; advanced: tick folders by hand) and of directory or
// single-file mode. The wizard (TCDB_WizardMainForm) embeds one of each.

#include <QWidget>

class QCheckBox;
class QRadioButton;

class TCDB_WelcomeFrame : public QWidget {
  Q_OBJECT
 public:
  explicit TCDB_WelcomeFrame(QWidget* Parent = nullptr);
  QCheckBox* HideStartDialogCheckBox;
};

class TCDB_OptionsFrame : public QWidget {
  Q_OBJECT
 public:
  explicit TCDB_OptionsFrame(QWidget* Parent = nullptr);
  bool AutomaticMode() const;
  // 0 directory mode, 1 file mode.
  int Mode() const;

  QRadioButton* AutomaticModeRadioButton;
  QRadioButton* AdvancedModeRadioButton;
  QRadioButton* DirectoryModeButton;
  QRadioButton* FileModeButton;
  QCheckBox* HideStartDialogCheckBox;
};
