#pragma once
// The number-of-total panel of the tag editors (track of total tracks, or disc of total
// discs): a lock and a spin edit per number and a save toggle that decides whether the
// field is written. The total follows the current number up unless it is locked.
// `State` means the numbers or the save toggle differ from what was loaded.

#include <QColor>
#include <QFrame>
#include <QPixmap>

#include "controls/KZRSpeedButton.h"

class QCheckBox;
class TKZRFlatSpinEdit;

class TKZRTrack : public QFrame {
  Q_OBJECT
 public:
  // Numbers up to this take no more room than the spin edits give them.
  static constexpr int kMaxNumber = 999;

  explicit TKZRTrack(QWidget* parent = nullptr);
  ~TKZRTrack() override;

  // A loaded number is shown as it is: a spin edit's bounds widen to take it.
  void LoadCurrentTrack(int value);
  void LoadTotalTrack(int value);
  void SetLoadedSaveField(bool value) { loadedSaveField_ = value; }

  bool State() const { return state_; }
  void SetState(bool value) { state_ = value; }
  bool SaveField() const;
  // Raises the total to the current number (unless it is locked), then sets the toggle.
  void SetSaveField(bool value);
  int CurrentTrack() const;
  void SetCurrentTrack(int value);
  int TotalTrack() const;
  void SetTotalTrack(int value);
  bool Locked1() const;
  void SetLocked1(bool value);
  bool Locked2() const;
  void SetLocked2(bool value);
  QColor LockedColor() const { return lockedColor_; }
  void SetLockedColor(const QColor& value);
  bool cEnabled() const { return cEnabled_; }
  void SetcEnabled(bool value);
  QString PanelCaption() const { return panelCaption_; }
  void SetPanelCaption(const QString& value) { panelCaption_ = value; }

  int Spin1Left() const;
  void SetSpin1Left(int value);
  int Spin1Width() const;
  void SetSpin1Width(int value);
  int Spin2Left() const;
  void SetSpin2Left(int value);
  int Spin2Width() const;
  void SetSpin2Width(int value);
  int Check1Left() const;
  void SetCheck1Left(int value);
  QString Check1Text() const;
  void SetCheck1Text(const QString& value);
  int Check1Width() const;
  void SetCheck1Width(int value);
  int Check2Left() const;
  void SetCheck2Left(int value);
  QString Check2Text() const;
  void SetCheck2Text(const QString& value);
  int Check2Width() const;
  void SetCheck2Width(int value);
  QColor CheckColor() const;
  void SetCheckColor(const QColor& value);
  int ButtonLeft() const;
  void SetButtonLeft(int value);
  // The save button's glyph holds NumGlyphs images side by side; the button shows the first.
  QPixmap Picture() const { return picture_; }
  void SetPicture(const QPixmap& value);
  int NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(int value);

  // State after one number changed: a number back at its loaded value clears the flag only
  // when the other one is back too; a number that differs sets it.
  static bool NumberState(bool state, int value, int loaded, int other, int loadedOther);

  QCheckBox* Check1() const { return check1_; }
  QCheckBox* Check2() const { return check2_; }
  TKZRFlatSpinEdit* Spin1() const { return spin1_; }
  TKZRFlatSpinEdit* Spin2() const { return spin2_; }
  TKZRSpeedButton* Button() const { return button_; }

 signals:
  void SpinOnChange();

 protected:
  virtual void Check1Click();
  virtual void Check2Click();
  virtual void ButtonClick();
  virtual void Spin1Change();
  virtual void Spin2Change();

 private:
  // Open: the numbers follow their locks; closed: both grey and disabled.
  void ApplyEnabling(bool open);
  // The total follows the current number up unless it is locked.
  void RaiseTotal();
  void LoadNumber(TKZRFlatSpinEdit* spin, int value);
  // Widens the spin edit's bounds to take the value.
  static void FitNumber(TKZRFlatSpinEdit* spin, int value);
  void FollowLock(TKZRFlatSpinEdit* spin, bool locked);

  QCheckBox* check1_ = nullptr;
  QCheckBox* check2_ = nullptr;
  TKZRFlatSpinEdit* spin1_ = nullptr;
  TKZRFlatSpinEdit* spin2_ = nullptr;
  TKZRSpeedButton* button_ = nullptr;
  QColor lockedColor_;
  bool cEnabled_ = true;
  bool state_ = false;
  bool loading_ = false;
  int loadedCurrent_ = 0;
  int loadedTotal_ = 0;
  bool loadedSaveField_ = false;
  QString panelCaption_;
  QPixmap picture_;
  int numGlyphs_ = 4;
};
