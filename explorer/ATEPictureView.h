#pragma once
// The picture view of the advanced tag editor's Pictures page: the panel pnlAPIC showing
// the picture imgAPIC at its top left, with the scroll bars HScrollb and VScrollb moving it
// in steps of 8 pixels, and a drag that moves it by a quarter of the mouse's way the other
// way. A picture smaller than the panel in a direction is centred there without a bar.

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QWidget>

class QLabel;
class QScrollBar;

// Where the picture stands for a panel and picture size: widget-free, so the rules can be
// checked on their own.
struct TATEPictureFit {
  static constexpr int Step = 8;
  int HMax = 0, VMax = 0;        // scroll maximums
  int HLarge = 0, VLarge = 0;    // large changes
  bool HScroll = false, VScroll = false;  // the picture is larger than the panel that way

  static TATEPictureFit For(QSize Panel, QSize Picture);
  // The picture's new top-left after a drag from Down to Up, kept inside the panel.
  static QPoint Dragged(QPoint TopLeft, QPoint Down, QPoint Up, QSize Panel, QSize Picture);
};

class TATEPictureView : public QWidget {
  Q_OBJECT
 public:
  explicit TATEPictureView(QWidget* Parent = nullptr);

  // Loads the picture file and fits it; false (and the view hidden) when it cannot be decoded.
  bool ShowPicture(const QString& FileName);
  void HidePicture();
  const QImage& Picture() const { return picture_; }

  QWidget* pnlAPIC;
  QLabel* imgAPIC;
  QScrollBar* HScrollb;
  QScrollBar* VScrollb;

 public slots:
  void HScrollbScroll(int Position);
  void VScrollbChange(int Position);
  void Fit();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void imgAPICMouseDown(QPoint At);
  void imgAPICMouseUp(QPoint At);

  QImage picture_;
  QPoint down_;
};
