#pragma once
// The first step of the dynamic tag editor: what the editor does, and the check box that
// skips this page on later runs ("SkipFirstStep", kept by the wizard).

#include <QWidget>

class QCheckBox;

class TDTE_WelcomeFrame : public QWidget {
  Q_OBJECT
 public:
  explicit TDTE_WelcomeFrame(QWidget* Parent = nullptr);
  QCheckBox* HideStartDialogCheckBox;
};
