#pragma once
// One arrow of a spin button: a flat button that, with its repeat flag set, keeps clicking
// while it is held down — first after 400 ms, then every 100 ms.

#include <QAbstractButton>
#include <QImage>

class QTimer;

class TKZRTimerSpeedButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit TKZRTimerSpeedButton(QWidget* parent = nullptr);

  bool Repeating() const { return repeating_; }
  void SetRepeating(bool value) { repeating_ = value; }
  bool Focused() const { return focused_; }
  void SetFocused(bool value);
  QImage Glyph() const { return glyph_; }
  void SetGlyph(const QImage& value);
  int NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(int value);

  static constexpr int kFirstDelay = 400;
  static constexpr int kRepeatInterval = 100;

 public slots:
  // The repeat timer's expiry: clicks while the button is still held down.
  void TimerExpired();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  bool repeating_ = false;
  bool focused_ = false;
  QImage glyph_;
  int numGlyphs_ = 1;
  QTimer* repeatTimer_ = nullptr;
};
