#pragma once
// A field panel with a small flat button beside its editor. As a toggle (`PushButton`)
// the button decides whether the field is written at all (`SaveField`): while it is up,
// the field is greyed out. As a plain button it only reports its click, for forms that
// open a dialog for the field.

#include <QPixmap>

#include "controls/KZRFieldPanel.h"
#include "controls/KZRSpeedButton.h"

class TKZRSaveFieldPanel : public TKZRFieldPanel {
  Q_OBJECT
 public:
  ~TKZRSaveFieldPanel() override;

  bool PushButton() const { return pushButton_; }
  void SetPushButton(bool value);
  bool SaveField() const { return button_->Down(); }
  // Sets the button down or up and runs its click.
  void SetSaveField(bool value);
  // Loads the write switch: a locked field keeps it and is marked to be written.
  void LoadSaveField(bool value);

  int ButtonLeft() const { return button_->x(); }
  void SetButtonLeft(int value) { button_->move(value, button_->y()); }
  int ButtonWidth() const { return button_->width(); }
  void SetButtonWidth(int value) { button_->resize(value, button_->height()); }
  // The glyph holds NumIcons images side by side; the button shows the first.
  QPixmap ButtonGlyph() const { return glyph_; }
  void SetButtonGlyph(const QPixmap& value);
  int NumIcons() const { return numIcons_; }
  void SetNumIcons(int value);

  TKZRSpeedButton* Button() const { return button_; }

 signals:
  void OnEditChange();
  void OnButtonClick();

 protected:
  explicit TKZRSaveFieldPanel(QWidget* parent);

  bool EditorAllowed() const override { return !pushButton_ || button_->Down(); }
  virtual void ButtonClick();
  void FireEditChange() override { emit OnEditChange(); }

 private:
  void UpdateImages();

  TKZRSpeedButton* button_ = nullptr;
  bool pushButton_ = false;
  bool loadedSaveField_ = false;
  QPixmap glyph_;
  int numIcons_ = 1;
};
