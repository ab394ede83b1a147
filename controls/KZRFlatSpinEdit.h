#pragma once
// The program's integer entry field: a flat, borderless edit with a narrow arrow pair at
// its right edge that steps the value, with optional bounds (none while MinValue equals
// MaxValue), keyboard stepping and auto-repeat while an arrow is held down.

#include <QLineEdit>

class TKZRSpinButton;

class TKZRFlatSpinEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TKZRFlatSpinEdit(QWidget* parent = nullptr);

  int MinValue() const { return minValue_; }
  void SetMinValue(int value) { minValue_ = value; }
  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int value) { maxValue_ = value; }
  int Increment() const { return increment_; }
  void SetIncrement(int value) { increment_ = value; }
  // Whether typing, pasting and cutting are allowed; the arrows step the value either way.
  bool EditorEnabled() const { return editorEnabled_; }
  void SetEditorEnabled(bool value) { editorEnabled_ = value; }
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool value) { autoSelect_ = value; }

  // The text as a number; MinValue when the text is not a whole number.
  int Value() const;
  // Shows the value, kept within the bounds.
  void SetValue(int value);
  int CheckValue(int value) const;

  TKZRSpinButton* Button() const { return button_; }
  // The least height that shows the text in the current font.
  int MinHeight() const;

  virtual bool AcceptsChar(QChar key) const;
  virtual void StepUp();
  virtual void StepDown();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  bool EditingAllowed() const { return editorEnabled_ && !isReadOnly(); }
  void Step(int delta);

  int minValue_ = 0;
  int maxValue_ = 0;
  int increment_ = 1;
  bool editorEnabled_ = true;
  bool autoSelect_ = true;
  TKZRSpinButton* button_ = nullptr;
};
