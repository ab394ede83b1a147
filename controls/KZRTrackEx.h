#pragma once
// The number-of-total editor of the quick tag editor: two labelled spin edits without
// bounds, no locks and no save toggle. The total follows the current number up.
// `State` means the numbers differ from what was loaded.

#include <QFrame>

class QLabel;
class TKZRFlatSpinEdit;

class TKZRTrackEx : public QFrame {
  Q_OBJECT
 public:
  explicit TKZRTrackEx(QWidget* parent = nullptr);
  ~TKZRTrackEx() override;

  void LoadCurrent(int value);
  void LoadTotal(int value);
  // Show a number as the user would type it: State and the total follow.
  void ChangeCurrent(int value);
  void ChangeTotal(int value);

  bool State() const { return state_; }
  void SetState(bool value) { state_ = value; }
  int Current() const;
  int Total() const;
  bool cEnabled() const { return cEnabled_; }
  void SetcEnabled(bool value);
  int Edit1Left() const;
  void SetEdit1Left(int value);
  int Edit2Left() const;
  void SetEdit2Left(int value);
  int Edit1Width() const;
  void SetEdit1Width(int value);
  int Edit2Width() const;
  void SetEdit2Width(int value);
  QString Caption1() const;
  void SetCaption1(const QString& value);
  QString Caption2() const;
  void SetCaption2(const QString& value);
  QString PanelCaption() const { return panelCaption_; }
  void SetPanelCaption(const QString& value) { panelCaption_ = value; }

  TKZRFlatSpinEdit* Edit1() const { return edit1_; }
  TKZRFlatSpinEdit* Edit2() const { return edit2_; }

 protected:
  virtual void Edit1Change();
  virtual void Edit2Change();

 private:
  void Load(TKZRFlatSpinEdit* edit, int value);

  QLabel* label1_ = nullptr;
  QLabel* label2_ = nullptr;
  TKZRFlatSpinEdit* edit1_ = nullptr;
  TKZRFlatSpinEdit* edit2_ = nullptr;
  bool state_ = false;
  bool cEnabled_ = true;
  bool loading_ = false;
  int loadedCurrent_ = 0;
  int loadedTotal_ = 0;
  QString panelCaption_;
};
