/*
 * Holds lists of command names and turns them into menu entries, and makes the rating actions. The
 * lists are plain data: a name becomes an action only when FillWithEntries passes it through the
 * caller's resolver to FillViewMenu.
 */
#include "core/ViewMenuBuilder.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace ViewMenus {

TMenuEntries TagEditors() {
  return {{"actDTEWizard"}, {"actCDDBWizard"}, {"actATE"}, {"actMixTagger"}, {"-"}, {"actLyrics3TagEditor"}};
}

TMenuEntries SwitchTags() {
  return {{"actSwitchArtistAlbum"}, {"actSwitchArtistTitle"}, {"actSwitchCommentTitle"}, {"-"}, {"actSwitchTagsCustom"}};
}

TMenuEntries RemoveTags(bool WithOgg, bool WithWipe) {
  TMenuEntries Entries{{"actClearAll"}, {"actClearID31"}, {"actClearID32"}, {"actClearL32"}};
  // Each optional command brings its own separator, so with both flags the four entries grow to
  // eight.
  if (WithOgg) Entries.insert(Entries.end(), {{"-"}, {"actClearOgg"}});
  if (WithWipe) Entries.insert(Entries.end(), {{"-"}, {"actWipeTags"}});
  return Entries;
}

}  // namespace ViewMenus

void FillWithEntries(QWidget* Target, const TMenuEntries& Entries, const TActionResolver& Resolve) {
  FillViewMenu(Target, Entries, [&Resolve](const QString& Name) {
    QList<QAction*> Found;
    // A resolver may return null pointers; they are dropped here because FillViewMenu hands its
    // list straight to addActions.
    for (QAction* A : Resolve(Name))
      if (A) Found << A;
    return Found;
  });
}

QList<QAction*> MakeRatingActions(QWidget* Owner, const std::function<void(int Rating)>& Rate) {
  const struct {
    const char* Caption;
    int Rating;
    QKeyCombination Key;
  } Ratings[] = {{"Awesome", 5, Qt::CTRL | Qt::SHIFT | Qt::Key_Z}, {"Very Good", 4, Qt::CTRL | Qt::SHIFT | Qt::Key_X},
                 {"Good", 3, Qt::CTRL | Qt::SHIFT | Qt::Key_C},    {"Poor", 2, Qt::CTRL | Qt::SHIFT | Qt::Key_V},
                 {"Bad", 1, Qt::CTRL | Qt::SHIFT | Qt::Key_B},     {"No Rating", 0, Qt::CTRL | Qt::SHIFT | Qt::Key_N}};
  QList<QAction*> Actions;
  for (const auto& R : Ratings) {
    auto* A = new QAction(QString::fromLatin1(R.Caption), Owner);
    A->setObjectName(QStringLiteral("actRating%1").arg(R.Rating));
    A->setData(R.Rating);
    A->setShortcut(QKeySequence(R.Key));
    // Being added to Owner lets the shortcut work there even when no menu shows the action.
    Owner->addAction(A);
    // The rating is copied into the handler, as the table is gone once this function returns.
    QObject::connect(A, &QAction::triggered, Owner, [Rate, Rating = R.Rating] { Rate(Rating); });
    Actions << A;
  }
  return Actions;
}
