#pragma once
// A combo box of the quick tag editor that remembers the text it was loaded with;
// `State` means the text differs from it. Users hook OnComboChange and OnComboExit.

#include <QComboBox>

class TKZRComboBoxEx : public QComboBox {
  Q_OBJECT
 public:
  explicit TKZRComboBoxEx(QWidget* parent = nullptr);
  ~TKZRComboBoxEx() override;

  void LoadItemIndex(int index);
  void LoadText(const QString& text);
  // Shows the text as the user would type it: State follows.
  void ChangeText(const QString& text);
  // Replaces the drop-down list; the shown text and State stay as they were.
  void SetItems(const QStringList& items);

  bool State() const { return state_; }
  void SetState(bool value) { state_ = value; }
  // The text differs from the one loaded last: the user typed (or a command put in) another.
  bool Edited() const { return currentText() != loadedText_; }
  bool cEnabled() const { return cEnabled_; }
  void SetcEnabled(bool value);

 signals:
  void OnComboChange();
  void OnComboExit();

 protected:
  virtual void ComboExit();
  virtual void ComboChange();
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void SetShown(const QString& text);

  QString loadedText_;
  bool state_ = false;
  bool cEnabled_ = false;
  bool loading_ = false;
};
