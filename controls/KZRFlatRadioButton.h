#pragma once
// A self-drawn radio button with a flat look: a small white circle with a thin coloured
// border, a solid dot when checked, and word-wrapped caption text beside it, optionally on
// the parent's background. Checking one unchecks the buttons of the same GroupIndex on the
// same parent.

#include <QColor>
#include <QPointer>
#include <QWidget>

class QTimer;

class TKZRFlatRadioButton : public QWidget {
  Q_OBJECT
 public:
  enum TRadioButtonLayout { radioLeft, radioRight };

  explicit TKZRFlatRadioButton(QWidget* parent = nullptr);
  ~TKZRFlatRadioButton() override;

  bool Checked() const { return checked_; }
  // Checking unchecks the group and runs the click (OnClick), also when set from code;
  // unchecking never clicks.
  void SetChecked(bool value);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int value) { groupIndex_ = value; }
  TRadioButtonLayout Layout() const { return layout_; }
  void SetLayout(TRadioButtonLayout value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  QString Caption() const { return caption_; }
  void SetCaption(const QString& value);
  // The button's own colour; shown only while ParentColor is off.
  QColor Color() const { return color_; }
  void SetColor(const QColor& value);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool value);
  bool TabStop() const { return focusPolicy() == Qt::StrongFocus; }
  void SetTabStop(bool value);

  QColor ColorFocused() const { return colorFocused_; }
  void SetColorFocused(const QColor& value);
  QColor ColorDown() const { return colorDown_; }
  void SetColorDown(const QColor& value);
  QColor ColorDot() const { return colorDot_; }
  void SetColorDot(const QColor& value);
  QColor ColorBorder() const { return colorBorder_; }
  void SetColorBorder(const QColor& value);
  int AdvColorFocused() const { return advColorFocused_; }
  void SetAdvColorFocused(int value);
  int AdvColorDown() const { return advColorDown_; }
  void SetAdvColorDown(int value);
  int AdvColorBorder() const { return advColorBorder_; }
  void SetAdvColorBorder(int value);
  bool UseAdvColors() const { return useAdvColors_; }
  void SetUseAdvColors(bool value);

  // Suspends the drawing of the circle while an owner sets the button up.
  void SetPaintEnabled(bool value);

  // Where the circle is drawn; it grows with the font.
  QRectF CircleRect() const;
  // Room for the circle and the caption on one line.
  QSize sizeHint() const override;

  bool MouseInside() const { return mouseInside_; }
  bool MousePressed() const { return mousePressed_; }

  // The hot-tracking timer shared by all buttons, and its tick: releases the tracked
  // button once the mouse has left it.
  static QTimer* HotTrackTimer();
  static void HotTrackTick();

 signals:
  void OnClick();

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void changeEvent(QEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Click();
  void RecomputeAdvColors();
  QColor BackgroundColor() const;
  static void Release(TKZRFlatRadioButton* button);

  bool checked_ = false;
  int groupIndex_ = 0;
  TRadioButtonLayout layout_ = radioLeft;
  bool transparent_ = false;
  QString caption_;
  QColor color_;
  bool parentColor_ = true;
  QColor colorFocused_;
  QColor colorDown_;
  QColor colorDot_;
  QColor colorBorder_;
  int advColorFocused_ = 10;
  int advColorDown_ = 10;
  int advColorBorder_ = 50;
  bool useAdvColors_ = false;
  bool paintEnabled_ = true;
  bool mouseInside_ = false;
  bool mousePressed_ = false;
  bool focused_ = false;
  int shortcutId_ = 0;

  static int instances_;
  static QTimer* hotTrackTimer_;
  static QPointer<TKZRFlatRadioButton> tracked_;
};
