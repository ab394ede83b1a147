#pragma once
// The arrow pair of a spin edit: an up arrow over a down arrow, both auto-repeating. A
// press on an arrow hands the keyboard focus to FocusControl (the edit it steps), and the
// arrow keys work on the pair itself when it has the focus.

#include <QImage>
#include <QPointer>
#include <QWidget>

class TKZRTimerSpeedButton;

class TKZRSpinButton : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMinWidth = 15;
  static constexpr int kHeight = 18;
  static constexpr int kArrowHeight = 9;

  explicit TKZRSpinButton(QWidget* parent = nullptr);

  // Places the pair: one pixel right of `left`, at least kMinWidth wide, always kHeight high.
  void SetBounds(int left, int top, int width, int height);

  QWidget* FocusControl() const { return focusControl_; }
  void SetFocusControl(QWidget* value) { focusControl_ = value; }
  QImage UpGlyph() const;
  // An empty image brings the default triangle back.
  void SetUpGlyph(const QImage& value);
  QImage DownGlyph() const;
  void SetDownGlyph(const QImage& value);
  int UpNumGlyphs() const;
  void SetUpNumGlyphs(int value);
  int DownNumGlyphs() const;
  void SetDownNumGlyphs(int value);

  TKZRTimerSpeedButton* UpButton() const { return upButton_; }
  TKZRTimerSpeedButton* DownButton() const { return downButton_; }
  TKZRTimerSpeedButton* FocusedButton() const { return focusedButton_; }

  // The default glyphs: 9 by 6 pixels, a black triangle 7 pixels wide and 4 rows high.
  static QImage DefaultUpGlyph();
  static QImage DefaultDownGlyph();

 signals:
  void OnUpClick();
  void OnDownClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  TKZRTimerSpeedButton* CreateArrow(const char* name, const QImage& glyph);
  void SetFocusedButton(TKZRTimerSpeedButton* button);
  // The arrow under a mouse press becomes the focused one, and the keyboard focus goes to
  // FocusControl, or to the pair itself when FocusControl cannot take it.
  void ArrowPressed(TKZRTimerSpeedButton* button);

  TKZRTimerSpeedButton* upButton_ = nullptr;
  TKZRTimerSpeedButton* downButton_ = nullptr;
  TKZRTimerSpeedButton* focusedButton_ = nullptr;
  QPointer<QWidget> focusControl_;
};
