#pragma once
// One item of the outlook bar: a flat button with its picture and its caption, the caption
// wrapped over as many lines as the bar's width needs, so that a narrow bar shows every
// word of it rather than a cut piece. The views' items put a large picture above the
// caption, the other items a small one beside it. Its height follows its width.

#include <QTextLayout>
#include <QToolButton>
#include <memory>

class TOutlookBarItem : public QToolButton {
  Q_OBJECT
 public:
  // Large: a 32-pixel picture above the caption; else a 16-pixel one beside it.
  TOutlookBarItem(bool Large, QWidget* Parent);

  // Where the caption is drawn, for the item's present size.
  QRect CaptionRect() const { return CaptionRectFor(width()); }
  // The caption laid out in Width pixels: its lines, each never wider than Width (a word
  // longer than Width breaks inside).
  static std::unique_ptr<QTextLayout> LayoutCaption(const QString& Text, const QFont& Font, int Width);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int Width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  QRect CaptionRectFor(int Width) const;
  QRect IconRectFor(int Width, int CaptionHeight) const;
  int CaptionHeight(int Width) const;
  bool Large_;
};
