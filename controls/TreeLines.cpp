#include "controls/TreeLines.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTreeView>

namespace {

class TTreeLinesStyle : public QProxyStyle {
 public:
  TTreeLinesStyle() : QProxyStyle(nullptr) {}

  void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget) const override {
    if (Element == PE_IndicatorBranch) {
      const QRect r = Option->rect;
      const int x = r.center().x();
      const int y = r.center().y();
      Painter->save();
      Painter->setPen(QPen(Option->palette.color(QPalette::Mid), 1, Qt::DotLine));
      // The entry's own column: up to its parent's line, across to the entry.
      if (Option->state & State_Item) {
        Painter->drawLine(x, r.top(), x, y);
        Painter->drawLine(x, y, r.right(), y);
      }
      // A later sibling below: the parent's line runs on through this row.
      if (Option->state & State_Sibling) Painter->drawLine(x, r.top(), x, r.bottom());
      Painter->restore();
    }
    QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
  }
};

const char* const StyleName = "TreeLinesStyle";

}  // namespace

bool TreeLinesShown(const QTreeView* Tree) { return Tree->findChild<QStyle*>(StyleName, Qt::FindDirectChildrenOnly); }

void ShowTreeLines(QTreeView* Tree, bool Shown) {
  if (!Tree || TreeLinesShown(Tree) == Shown) return;
  if (Shown) {
    auto* Style = new TTreeLinesStyle;
    Style->setObjectName(StyleName);
    Style->setParent(Tree);  // the tree owns the style it draws with
    Tree->setStyle(Style);
  } else {
    QStyle* Style = Tree->findChild<QStyle*>(StyleName, Qt::FindDirectChildrenOnly);
    Tree->setStyle(nullptr);  // back to the application's style
    delete Style;
  }
  Tree->viewport()->update();
}
