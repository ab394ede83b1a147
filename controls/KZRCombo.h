#pragma once
// The tag-field panel with a drop-down list that completes what is typed; the combo box
// keeps to the panel's right edge. Its switch `cEnabled` greys the check box and the combo
// box but leaves the panel itself alone.

#include <QStringList>

#include "controls/KZRFieldPanel.h"

class QComboBox;

class TKZRCombo : public TKZRFieldPanel {
  Q_OBJECT
 public:
  // Typing allowed, or a choice from the list only.
  enum TComboStyle { csDropDown, csDropDownList };

  explicit TKZRCombo(QWidget* parent = nullptr);
  ~TKZRCombo() override;

  QString EditText() const { return EditorText(); }
  void SetEditText(const QString& value) { SetEditorText(value); }
  using TKZRFieldPanel::SetState;

  // A copy of the list; callers usually fill Combo()'s list in place.
  QStringList Items() const;
  void SetItems(const QStringList& value);
  int ItemIndex() const;
  void SetItemIndex(int value);
  TComboStyle Style() const;
  void SetStyle(TComboStyle value);
  bool Sorted() const { return sorted_; }
  void SetSorted(bool value);
  int MaxLength() const;
  void SetMaxLength(int value);
  QString CheckCaption() const { return ChkCaption(); }
  void SetCheckCaption(const QString& value) { SetChkCaption(value); }
  int CheckWidth() const { return ChkWidth(); }
  void SetCheckWidth(int value) { SetChkWidth(value); }

  void LoadEditText(const QString& text) { LoadText(text); }
  // Loads a choice from the list; the loaded value is the text it shows.
  void LoadItemIndex(int index);

  QComboBox* Combo() const { return combo_; }

 signals:
  void OnComboChange();
  void OnComboExit();

 protected:
  QString EditorText() const override;
  void SetEditorText(const QString& text) override;
  void FireEditChange() override { emit OnComboChange(); }
  void EditExit() override { emit OnComboExit(); }

 private:
  void Sort();

  QComboBox* combo_ = nullptr;
  bool sorted_ = false;
  int maxLength_ = 0;
};
