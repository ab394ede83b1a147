#pragma once
// A one-line label whose text never widens its pane: it takes the width its layout gives
// it and shows a text longer than that shortened in the middle ("Los Lobos…lindo.mp3"),
// with the whole text as its tool tip. text() is the whole text.

#include <QLabel>

class TKZRElidedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TKZRElidedLabel(const QString& text, QWidget* parent = nullptr);

  // Shows Text; its tool tip is the whole text while it does not fit.
  void SetText(const QString& Text);
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateToolTip();
};
