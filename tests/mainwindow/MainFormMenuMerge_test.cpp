/*
 * Checks that MergeMenu() fills a target menu with the very actions of a source menu, and how it
 * treats titles, empty sources and repeated names. named() gives actions the object name that
 * layout() prints, so one list comparison covers order, separators and sub-menus. The actions
 * belong to a QObject declared before the menus, so they outlive the menus that show them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "mainwindow/MainFormMenuMerge.h"
#include "support/qstring_print.h"

namespace {

QAction* named(QObject* parent, const char* name) {
  auto* a = new QAction(QString::fromLatin1(name), parent);
  a->setObjectName(QLatin1String(name));
  return a;
}

// Recurses into sub-menus, so Rating with one item becomes the single entry Rating{actRateGood}.
// An item without an object name gives an empty string, so the left-over item of the first test
// would still show up as an extra entry.
QStringList layout(const QMenu& menu) {
  QStringList out;
  for (QAction* a : menu.actions()) {
    if (a->isSeparator())
      out << QStringLiteral("-");
    else if (a->menu())
      out << a->text() + u'{' + layout(*a->menu()).join(u',') + u'}';
    else
      out << a->objectName();
  }
  return out;
}

TEST(MenuMerge, SharesTheViewsItemsWithSubMenusSeparatorsAndTheFallbackTitle) {
  QObject view;
  QMenu source;
  QAction* open = named(&view, "actOpen");
  source.addAction(open);
  source.addSeparator();
  QMenu* sub = source.addMenu(QStringLiteral("Rating"));
  sub->setObjectName(QStringLiteral("RatingMenu"));
  sub->addAction(named(&view, "actRateGood"));

  QMenu target;
  target.addAction(QStringLiteral("left over from the last view"));
  MergeMenu(target, &source, QStringLiteral("File"));
  EXPECT_EQ(layout(target), (QStringList{QStringLiteral("actOpen"), QStringLiteral("-"),
                                         QStringLiteral("Rating{actRateGood}")}));
  EXPECT_EQ(target.title(), QStringLiteral("File"));
  EXPECT_TRUE(target.menuAction()->isVisible());
  // Shared, not copied: the view's command and state are the item's.
  EXPECT_EQ(target.actions().first(), open);
  open->setEnabled(false);
  EXPECT_FALSE(target.actions().first()->isEnabled());

  // Merging again replaces the items rather than adding to them.
  MergeMenu(target, &source, QStringLiteral("File"));
  EXPECT_EQ(layout(target).size(), 3);
}

TEST(MenuMerge, KeepsAGivenTitleAndHidesAnEmptyMenu) {
  // The passed title only fills an empty one: the untitled menu of the test above became File,
  // while &Edit stays although Edit is passed.
  QMenu target(QStringLiteral("&Edit"));
  QMenu empty;
  MergeMenu(target, &empty, QStringLiteral("Edit"));
  EXPECT_EQ(target.title(), QStringLiteral("&Edit"));
  EXPECT_FALSE(target.menuAction()->isVisible());
  MergeMenu(target, nullptr, QStringLiteral("Edit"));
  EXPECT_TRUE(target.actions().isEmpty());
  EXPECT_FALSE(target.menuAction()->isVisible());
}

TEST(MenuMerge, AnItemAlreadyInTheTargetStopsTheMergeNamingIt) {
  QObject view;
  QMenu source;
  // Two items of one name: the second is the first again.
  source.addAction(named(&view, "actFirst"));
  source.addAction(named(&view, "actTwice"));
  source.addAction(named(&view, "actTwice"));
  QMenu target;
  try {
    MergeMenu(target, &source, QStringLiteral("Tools"));
    // FAIL() returns from the test, so reaching the catch block is the one way to pass.
    FAIL() << "no error";
  } catch (const TMenuMergeError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Duplicate embedded menu items actTwice"));
  }
}

}  // namespace
