#pragma once
// A bar of bands (tool bars, panels) that keep their places between runs: each band has
// a stored position; bands are laid out in rows by their stored top and, within a row,
// left to right by their stored left, never overlapping, and pulled in from the right
// edge as far as needed to be seen whole. What is stored again is the position each band
// was given, not where this layout put it: a row the layout opened for want of room, and
// the place of a band hidden with its view, belong to this width and this view, and stored
// they would move the bands of every other view onto rows of their own for good.

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QMenu;

class TControlBar : public QWidget {
  Q_OBJECT

 public:
  explicit TControlBar(QWidget* Parent = nullptr);
  ~TControlBar() override;

  // The band becomes a child of the bar; Caption names it in the bar's menu of bands (a band
  // without one is not offered there).
  void AddBand(QWidget* Band, const QString& Caption = {});
  // Where the band should go; the layout moves it right or down as far as needed.
  void SetBandPosition(QWidget* Band, QPoint Position);
  // Where the layout put the band now.
  QPoint BandPosition(const QWidget* Band) const;
  // The position the band was given, shown or not, wherever the layout put it: the one to
  // store.
  QPoint WantedBandPosition(const QWidget* Band) const;
  // Places every visible band; also run when a band's size or visibility changes.
  void LayoutBands();

  QSize sizeHint() const override;
  // The width of the widest visible band: a bar narrower than that cuts it off.
  int WidestBand() const;
  // The window may be narrower than the bands: the ones at the end are cut off then.
  QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

  // The menu of bands (the bar's context menu): one checkable item named after each band
  // that shows, or that the user hid; unchecking one hides that band alone. A band its
  // owner hid (a view's empty tool bar) is not offered; the last band shown stays.
  void AddBandItems(QMenu* Menu);
  // The user's choice. A band shown again appears when it has something to show.
  void SetBandHiddenByUser(QWidget* Band, bool Hidden);
  // After the bands' owners showed them again (a view's tool bars moved in), the ones the
  // user hid go again.
  void HideBandsHiddenByUser();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  // A right click on a band, or between bands: the menu of bands.
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  // The size a band takes: what it asks for, within its minimum and maximum.
  static QSize BandSize(const QWidget* Widget);
  struct Band {
    QPointer<QWidget> Widget;
    QPoint Wanted;
    QString Caption;
    bool HiddenByUser = false;
  };
  QList<Band> bands_;
  QSize extent_;
  bool laying_ = false;
};
