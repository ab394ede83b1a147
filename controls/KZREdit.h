#pragma once
// The tag-field panel for a single line of text without a save button; the edit keeps to
// the panel's right edge.

#include "controls/KZRFieldPanel.h"

class QLineEdit;

class TKZREdit : public TKZRFieldPanel {
  Q_OBJECT
 public:
  explicit TKZREdit(QWidget* parent = nullptr);
  ~TKZREdit() override;

  QString EditText() const { return EditorText(); }
  void SetEditText(const QString& value) { SetEditorText(value); }
  int MaxLength() const;
  void SetMaxLength(int value);

  void LoadEditText(const QString& text) { LoadText(text); }

  QLineEdit* Edit() const { return edit_; }

 signals:
  void OnEditChange();
  void OnEditExit();

 protected:
  QString EditorText() const override;
  void SetEditorText(const QString& text) override;
  void FireEditChange() override { emit OnEditChange(); }
  void EditExit() override { emit OnEditExit(); }

 private:
  QLineEdit* edit_ = nullptr;
};
