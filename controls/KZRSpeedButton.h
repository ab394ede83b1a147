#pragma once
// The program's flat tool button: shows an image from an image list and an optional
// caption, lights up while the mouse is over it, lifts its image over a drop shadow, and
// can act as a toggle or as one of a group of mutually exclusive buttons (the buttons of
// one GroupIndex on one parent).

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;

class TKZRSpeedButton : public QWidget {
  Q_OBJECT
 public:
  // The images of a tool bar, all of one size. The button only refers to the list: its
  // owner keeps it alive as long as a button shows it.
  using TImageList = QList<QPixmap>;
  // Up; disabled; pressed (the mouse is held on a button that is not down); held (down).
  enum TButtonState { bsUp, bsDisabled, bsPressed, bsHeld };

  explicit TKZRSpeedButton(QWidget* parent = nullptr);
  ~TKZRSpeedButton() override;

  const TImageList* ImageList() const { return imageList_; }
  void SetImageList(const TImageList* value);
  // Shows the first of `count` images laid side by side in `glyph` (a button's own glyph,
  // kept by the button); an empty glyph shows none.
  void SetGlyph(const QPixmap& glyph, int count);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value);
  int DimLevel() const { return dimLevel_; }
  void SetDimLevel(int value);
  QColor ButtonColor() const { return buttonColor_; }
  void SetButtonColor(const QColor& value);
  QColor Color() const { return color_; }
  void SetColor(const QColor& value);
  int BorderDark() const { return borderDark_; }
  void SetBorderDark(int value);
  // Kept for the forms that set it; the face is always lightened by 24.
  int ButtonLight() const { return buttonLight_; }
  void SetButtonLight(int value) { buttonLight_ = value; }
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool value);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int value);
  bool Down() const { return down_; }
  void SetDown(bool value);
  QString Caption() const { return caption_; }
  void SetCaption(const QString& value);

  // A linked action lends the button its caption, hint, enabling, visibility and image
  // index (its "ImageIndex" property), and runs when the button is clicked.
  QAction* Action() const { return action_; }
  void SetAction(QAction* value);

  TButtonState State() const { return state_; }
  bool MouseInControl() const { return hot_; }
  // Runs the button's click, as a release of the mouse over it does.
  void Click();

 signals:
  void OnClick();
  void OnDblClick();
  void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);
  void OnMouseMove(Qt::KeyboardModifiers modifiers, const QPoint& pos);
  void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  // Tells the other buttons of the group on the same parent that this one changed.
  void UpdateExclusive();
  void ButtonPressed(int groupIndex, TKZRSpeedButton* sender);
  void MouseEnter();
  void MouseLeave();
  // Brings the hot flag up to date with the control under the cursor.
  void UpdateHot();
  bool Inside(const QPoint& pos) const;
  void UpdateMnemonic();
  void ActionChanged();
  const QPixmap* Image() const;
  // Paints every pixel of the image that differs from its background at `offset`, in the
  // colour `shade` gives for it; `key` fills the image's background first.
  void DrawPixelCopy(QPainter& painter, const QPixmap& image, const QPoint& offset, const QColor& key,
                     const std::function<QColor(const QColor&)>& shade) const;

  const TImageList* imageList_ = nullptr;
  TImageList glyphImages_;
  int imageIndex_ = -1;
  int dimLevel_ = 0;
  QColor color_;
  QColor buttonColor_;
  int borderDark_ = 24;
  int buttonLight_ = 24;
  bool allowAllUp_ = false;
  int groupIndex_ = 0;
  bool down_ = false;
  QString caption_;
  TButtonState state_ = bsUp;
  bool hot_ = false;
  bool dragging_ = false;
  int shortcutId_ = 0;
  QPointer<QAction> action_;
};
