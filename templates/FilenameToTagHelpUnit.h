#pragma once
// The "Quick Help" palette: builds a filename-to-tag template by clicks. Field buttons add
// or remove their code in the target combo box's text, character buttons append a
// separator; every change sets the combo box's edit text, which runs the owner's change
// handler. One instance serves the program: its owner creates it, hands it the combo box
// (SetTargetCombo), shows it and keeps the field buttons in step (SetCodeButton). Closing
// only hides it.

#include <QComboBox>
#include <QPointer>
#include <QWidget>
class QToolButton;

class TFilenameToTagHelpForm : public QWidget {
  Q_OBJECT
 public:
  explicit TFilenameToTagHelpForm(QWidget* Owner = nullptr);

  void SetTargetCombo(QComboBox* ComboBox);
  QComboBox* TargetCombo() const { return TargetCombo_; }
  // Sets the Down state of the field button whose code is Code; the text is not touched.
  void SetCodeButton(const QString& Code, bool Down);
  // Down: appends Code; otherwise removes its first occurrence (nothing when absent).
  void ToggleCode(bool Down, const QString& Code);

  QWidget* TagFieldsPanel;
  QWidget* CharactersPanel;

 private:
  void SetText(const QString& Text);
  QWidget* AddSection(const QString& Name, const QString& Heading, QWidget* Body);
  QPointer<QComboBox> TargetCombo_;
};
