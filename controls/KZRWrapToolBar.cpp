/*
 * Builds a row of tool buttons that wraps, by giving the widget a private flow layout. The Add
 * methods create each button as a child of the bar and hand it to that layout. One routine, Place,
 * does the row breaking both for measuring a height and for positioning, so the two cannot
 * disagree.
 */
#include "controls/KZRWrapToolBar.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

namespace {

// Lays its items out left to right and starts a new row where the next one does not fit.
class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(QWidget* Parent) : QLayout(Parent) {
    setContentsMargins(1, 1, 1, 1);
    setSpacing(2);
  }
  // A QLayout subclass has to delete its own items. The buttons themselves are children of the
  // bar, not of these items.
  ~FlowLayout() override {
    while (QLayoutItem* Item = takeAt(0)) delete Item;
  }

  void addItem(QLayoutItem* Item) override { Items_.append(Item); }
  int count() const override { return int(Items_.size()); }
  // QList::value gives null for an index out of range, which is how code walking a layout learns
  // that it has reached the end.
  QLayoutItem* itemAt(int Index) const override { return Items_.value(Index); }
  QLayoutItem* takeAt(int Index) override {
    return Index >= 0 && Index < Items_.size() ? Items_.takeAt(Index) : nullptr;
  }
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int Width) const override { return Place(QRect(0, 0, Width, 0), false); }
  void setGeometry(const QRect& Rect) override {
    QLayout::setGeometry(Rect);
    Place(Rect, true);
  }
  // One row when there is room for all.
  QSize sizeHint() const override {
    int Width = 0, Height = 0;
    for (const QLayoutItem* Item : Items_)
      if (!Item->isEmpty()) {
        // Spacing goes only between items, so the first visible one adds none: widths 30 and 40
        // give 30 + 2 + 40 = 72 before margins.
        Width += (Width ? spacing() : 0) + Item->sizeHint().width();
        Height = std::max(Height, Item->sizeHint().height());
      }
    const QMargins M = contentsMargins();
    return {Width + M.left() + M.right(), Height + M.top() + M.bottom()};
  }
  // The widest item alone in its row.
  QSize minimumSize() const override {
    int Width = 0;
    for (const QLayoutItem* Item : Items_)
      if (!Item->isEmpty()) Width = std::max(Width, Item->sizeHint().width());
    const QMargins M = contentsMargins();
    return {Width + M.left() + M.right(), heightForWidth(Width + M.left() + M.right())};
  }

 private:
  // Walks the items row by row and returns the height used, margins included. With Apply false
  // nothing moves, so heightForWidth can call it freely.
  int Place(const QRect& Rect, bool Apply) const {
    const QRect Room = Rect.marginsRemoved(contentsMargins());
    int X = Room.x(), Y = Room.y(), RowHeight = 0;
    for (QLayoutItem* Item : Items_) {
      if (Item->isEmpty()) continue;
      const QSize Size = Item->sizeHint();
      // QRect::right() is left + width - 1, hence the + 1. In a bar 100 wide, Room runs from 1 up
      // to 99: after a 50 wide button X is 53, so a 46 wide one ends at 99 and stays, while a 47
      // wide one wraps. The first test keeps an item wider than the bar in its row instead of
      // leaving an empty row above it.
      if (X > Room.x() && X + Size.width() > Room.right() + 1) {
        X = Room.x();
        Y += RowHeight + spacing();
        RowHeight = 0;
      }
      if (Apply) Item->setGeometry(QRect(QPoint(X, Y), Size));
      X += Size.width() + spacing();
      RowHeight = std::max(RowHeight, Size.height());
    }
    // Y already includes the top margin, so only the bottom one is added: two rows 20 high give 23
    // + 20 + 1 = 44.
    return Y + RowHeight - Rect.y() + contentsMargins().bottom();
  }

  QList<QLayoutItem*> Items_;
};

}  // namespace

TKZRWrapToolBar::TKZRWrapToolBar(QWidget* parent) : QWidget(parent) {
  // Constructing a layout with a widget installs it there, so the widget owns it and layout()
  // returns it in AddButton.
  new FlowLayout(this);
  QSizePolicy Policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  Policy.setHeightForWidth(true);
  setSizePolicy(Policy);
}

TKZRWrapToolBar::~TKZRWrapToolBar() = default;

QToolButton* TKZRWrapToolBar::AddButton(const QString& Name) {
  auto* Button = new QToolButton(this);
  Button->setObjectName(Name);
  Button->setAutoRaise(true);
  const int Icon = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
  Button->setIconSize(QSize(Icon, Icon));
  layout()->addWidget(Button);
  return Button;
}

QToolButton* TKZRWrapToolBar::AddCommand(QAction* Action, const QString& Name) {
  QToolButton* Button = AddButton(Name);
  Button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // The button takes its text, icon and enabled state from the action and follows later changes.
  // widgetForAction finds the button by this link.
  Button->setDefaultAction(Action);
  return Button;
}

QToolButton* TKZRWrapToolBar::AddMenu(QMenu* Menu, const QString& Caption, const QString& Name) {
  QToolButton* Button = AddButton(Name);
  Button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  Button->setText(Caption);
  // setMenu does not take ownership, so the menu's lifetime remains the caller's concern.
  Button->setMenu(Menu);
  Button->setPopupMode(QToolButton::InstantPopup);
  return Button;
}

QToolButton* TKZRWrapToolBar::widgetForAction(QAction* Action) const {
  for (QToolButton* Button : findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
    if (Button->defaultAction() == Action) return Button;
  return nullptr;
}
