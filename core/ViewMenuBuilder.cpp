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
  if (WithOgg) Entries.insert(Entries.end(), {{"-"}, {"actClearOgg"}});
  if (WithWipe) Entries.insert(Entries.end(), {{"-"}, {"actWipeTags"}});
  return Entries;
}

}  // namespace ViewMenus

void TidySeparators(QWidget* Target) {
  QAction* Previous = nullptr;
  for (QAction* A : Target->actions()) {
    if (A->isSeparator() && (!Previous || Previous->isSeparator())) {
      Target->removeAction(A);
      continue;
    }
    Previous = A;
  }
  const QList<QAction*> Left = Target->actions();
  if (!Left.isEmpty() && Left.last()->isSeparator()) Target->removeAction(Left.last());
}

void FillWithEntries(QWidget* Target, const TMenuEntries& Entries, const TActionResolver& Resolve) {
  for (const TMenuEntry& E : Entries) {
    if (E.Name == QLatin1String("-")) {
      auto* Separator = new QAction(Target);
      Separator->setSeparator(true);
      Target->addAction(Separator);
    } else if (E.Name.startsWith(QLatin1Char('='))) {
      auto* Sub = new QMenu(E.Name.mid(1), Target);
      FillWithEntries(Sub, E.Sub, Resolve);
      if (!Sub->actions().isEmpty()) Target->addAction(Sub->menuAction());
    } else {
      for (QAction* A : Resolve(E.Name))
        if (A) Target->addAction(A);
    }
  }
  TidySeparators(Target);
}

bool IsWithin(const QObject* Object, const QObject* Ancestor) {
  for (; Object; Object = Object->parent())
    if (Object == Ancestor) return true;
  return false;
}

QAction* FindMainAction(const QObject* MainObject, const QString& Name, const QObject* View) {
  if (!MainObject) return nullptr;
  for (QAction* A : MainObject->findChildren<QAction*>(Name))
    if (!IsWithin(A, View)) return A;
  return nullptr;
}
