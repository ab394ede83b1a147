#pragma once
// The now-playing notification: a small frameless window near the corner of the screen
// that shows the playing file's title and tag values. It is shown without taking the
// focus from the window the user works in, and closes on a click or after a while.

#include <QWidget>

#include "mainwindow/NowPlayingInfo.h"

class QLabel;
class QTimer;

class TNowPlayingPopup : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTitleMargin = 64;
  static constexpr int kValueMargin = 96;
  static constexpr int kShownMilliseconds = 10000;

  explicit TNowPlayingPopup(QWidget* Parent = nullptr);

  // Fills the popup from Info, sizes it and shows it.
  void ShowInfo(const TNowPlayingInfo& Info);
  // The larger of the title's width in TitleFont + 64 and, with a file, the widest value
  // in PopupFont + 96.
  static int WidthFor(const TNowPlayingInfo& Info, const QFont& TitleFont, const QFont& PopupFont);

  QLabel* TitleLabel;
  QLabel* LabelColumn;
  QLabel* ValueColumn;

 protected:
  void mousePressEvent(QMouseEvent* Event) override;

 private:
  void PlaceInCorner();
  QTimer* CloseTimer;
};
