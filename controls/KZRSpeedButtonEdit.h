#pragma once
// The tag-field panel for a single line of text with a save button beside it.

#include "controls/KZRSaveFieldPanel.h"

class QLineEdit;

class TKZRSpeedButtonEdit : public TKZRSaveFieldPanel {
  Q_OBJECT
 public:
  explicit TKZRSpeedButtonEdit(QWidget* parent = nullptr);
  ~TKZRSpeedButtonEdit() override;

  QString EditText() const { return EditorText(); }
  // Shows the text; State follows it.
  void SetEditText(const QString& value) { SetEditorText(value); }
  int MaxLength() const;
  void SetMaxLength(int value);

  void LoadEditText(const QString& text) { LoadText(text); }

  QLineEdit* Edit() const { return edit_; }

 protected:
  QString EditorText() const override;
  void SetEditorText(const QString& text) override;

 private:
  QLineEdit* edit_ = nullptr;
};
