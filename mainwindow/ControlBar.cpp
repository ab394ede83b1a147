#include "mainwindow/ControlBar.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QResizeEvent>
#include <algorithm>
#include <map>

TControlBar::TControlBar(QWidget* Parent) : QWidget(Parent) {
  // As wide as the window lets it be: the bands are laid out, and wrapped, in that width.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

TControlBar::~TControlBar() {
  // The bands die with the bar's children, after the bar's own members: they must not
  // reach back into it.
  for (const Band& band : bands_)
    if (band.Widget) {
      band.Widget->removeEventFilter(this);
      disconnect(band.Widget, nullptr, this, nullptr);
    }
  bands_.clear();
}

void TControlBar::AddBand(QWidget* Widget, const QString& Caption) {
  Widget->setParent(this);
  bands_.append({Widget, QPoint(0, 0), Caption});
  Widget->installEventFilter(this);
  // A band freed before the bar leaves it.
  connect(Widget, &QObject::destroyed, this, [this] {
    bands_.removeIf([](const Band& b) { return b.Widget.isNull(); });
  });
  LayoutBands();
}

void TControlBar::SetBandPosition(QWidget* Widget, QPoint Position) {
  for (Band& band : bands_)
    if (band.Widget == Widget) band.Wanted = QPoint(std::max(0, Position.x()), std::max(0, Position.y()));
  LayoutBands();
}

QPoint TControlBar::BandPosition(const QWidget* Widget) const {
  for (const Band& band : bands_)
    if (band.Widget == Widget) return Widget->pos();
  return {};
}

QPoint TControlBar::WantedBandPosition(const QWidget* Widget) const {
  for (const Band& band : bands_)
    if (band.Widget == Widget) return band.Wanted;
  return {};
}

void TControlBar::LayoutBands() {
  if (laying_) return;
  laying_ = true;
  // Rows by wanted top, in order; within a row by wanted left. The wanted tops only order
  // the rows: each row starts where the one above it ends, so a band that is not shown (the
  // player tool bar's host while a view without one is shown) leaves no empty row behind.
  std::map<int, QList<Band*>> rows;
  for (Band& band : bands_)
    if (band.Widget && !band.Widget->isHidden()) rows[band.Wanted.y()].append(&band);
  int top = 0;
  int widest = 0;
  for (auto& entry : rows) {
    QList<Band*>& row = entry.second;
    std::stable_sort(row.begin(), row.end(), [](const Band* a, const Band* b) { return a->Wanted.x() < b->Wanted.x(); });
    int rowTop = top;
    int left = 0;
    int height = 0;
    for (Band* band : row) {
      // A band is as large as its contents ask, within its own limits; its current size is
      // no guide (a child widget starts at a size of no meaning, which cut the player bar and
      // pushed the tool bars' commands into their overflow).
      const QSize size = BandSize(band->Widget);
      // A band wider than the bar gets the bar's width (a tool bar shows the rest of its
      // commands in its overflow menu then) rather than being cut off at the edge.
      const int bandWidth = width() > 0 ? std::max(std::min(size.width(), width()), band->Widget->minimumWidth())
                                        : size.width();
      // A band that no longer fits beside the ones before it opens a row of its own.
      if (width() > 0 && left > 0 && left + bandWidth > width()) {
        widest = std::max(widest, left);
        rowTop += height;
        left = 0;
        height = 0;
      }
      // A stored left beyond the bar's width (taken on a wider screen) would hide the band:
      // it comes in as far as needed to show whole, never over the band before it.
      const int x = std::max(left, std::min(band->Wanted.x(), width() - bandWidth));
      band->Widget->setGeometry(x, rowTop, bandWidth, size.height());
      left = band->Widget->geometry().right() + 1;
      height = std::max(height, band->Widget->height());
    }
    widest = std::max(widest, left);
    top = rowTop + height;
  }
  extent_ = QSize(widest, top);
  updateGeometry();
  laying_ = false;
}

QSize TControlBar::BandSize(const QWidget* Widget) {
  const QSize wanted = Widget->sizeHint().expandedTo(Widget->minimumSizeHint()).expandedTo(Widget->minimumSize());
  return wanted.boundedTo(Widget->maximumSize());
}

void TControlBar::AddBandItems(QMenu* Menu) {
  int Shown = 0;
  for (const Band& band : bands_)
    if (band.Widget && !band.Widget->isHidden()) ++Shown;
  for (const Band& band : bands_) {
    if (!band.Widget || band.Caption.isEmpty() || (band.Widget->isHidden() && !band.HiddenByUser)) continue;
    QAction* Item = Menu->addAction(band.Caption);
    Item->setObjectName(band.Widget->objectName() + QStringLiteral("Item"));
    Item->setCheckable(true);
    Item->setChecked(!band.HiddenByUser);
    Item->setEnabled(band.HiddenByUser || Shown > 1);
    connect(Item, &QAction::toggled, this,
            [this, Widget = band.Widget](bool On) { SetBandHiddenByUser(Widget, !On); });
  }
}

void TControlBar::SetBandHiddenByUser(QWidget* Widget, bool Hidden) {
  for (Band& band : bands_) {
    if (band.Widget != Widget) continue;
    band.HiddenByUser = Hidden;
    if (Hidden) {
      Widget->hide();
    } else {
      // A host panel whose tool bar went with its view has nothing to show.
      const QList<QWidget*> Parts = Widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
      if (std::any_of(Parts.begin(), Parts.end(), [](const QWidget* Part) { return !Part->isHidden(); }))
        Widget->show();
    }
  }
  LayoutBands();
}

void TControlBar::contextMenuEvent(QContextMenuEvent* Event) {
  auto* Menu = new QMenu(this);
  Menu->setObjectName(QStringLiteral("BandsPopupMenu"));
  Menu->setAttribute(Qt::WA_DeleteOnClose);
  AddBandItems(Menu);
  Menu->popup(Event->globalPos());
  Event->accept();
}

void TControlBar::HideBandsHiddenByUser() {
  for (const Band& band : bands_)
    if (band.Widget && band.HiddenByUser) band.Widget->hide();
}

int TControlBar::WidestBand() const {
  int widest = 0;
  for (const Band& band : bands_)
    if (band.Widget && !band.Widget->isHidden()) widest = std::max(widest, BandSize(band.Widget).width());
  return widest;
}

void TControlBar::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  LayoutBands();
}

QSize TControlBar::sizeHint() const {
  // At least the widest band whole, so that a narrow first layout does not narrow itself.
  return extent_.isEmpty() ? QSize(0, 0) : QSize(std::max(extent_.width(), WidestBand()), extent_.height());
}

bool TControlBar::eventFilter(QObject* Watched, QEvent* Event) {
  switch (Event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::LayoutRequest:
      if (Watched->isWidgetType() && static_cast<QWidget*>(Watched)->parentWidget() == this) LayoutBands();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(Watched, Event);
}
