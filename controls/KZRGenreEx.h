#pragma once
// The genre panel of the quick tag editor: its combos always reach the panel's right edge,
// and it can show a plain "&Genre" label in place of the lock check box.

#include "controls/KZRGenre.h"

class QLabel;

class TKZRGenreEx : public TKZRGenre {
  Q_OBJECT
 public:
  explicit TKZRGenreEx(QWidget* parent = nullptr);
  ~TKZRGenreEx() override;

  // Moves the sub-controls; the combos then fill the rest of the panel's width.
  void SetSubControlsLeft(int value) override;
  bool CheckBoxVisible() const { return checkBoxVisible_; }
  // Off: the label takes the check box's place.
  void SetCheckBoxVisible(bool value);

  QLabel* Label() const { return label_; }

 private:
  QLabel* label_ = nullptr;
  bool checkBoxVisible_ = true;
};
