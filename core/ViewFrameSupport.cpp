#include "core/ViewFrameSupport.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "core/RegVantor.h"

bool IsWithin(const QObject* Object, const QObject* Ancestor) {
  for (; Object; Object = Object->parent())
    if (Object == Ancestor) return true;
  return false;
}

QAction* FindMainAction(const QObject* MainObject, const QString& Name, const QObject* Except) {
  if (!MainObject) return nullptr;
  for (QAction* A : MainObject->findChildren<QAction*>(Name))
    if (!Except || !IsWithin(A, Except)) return A;
  return nullptr;
}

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

void FillViewMenu(QWidget* Target, const TViewMenuEntries& Entries,
                  const std::function<QList<QAction*>(const QString& Name)>& Resolve) {
  for (const TViewMenuEntry& E : Entries) {
    if (E.Name == QLatin1String("-")) {
      auto* Separator = new QAction(Target);
      Separator->setSeparator(true);
      Target->addAction(Separator);
    } else if (E.Name.startsWith(QLatin1Char('='))) {
      auto* Sub = new QMenu(E.Name.mid(1), Target);
      FillViewMenu(Sub, E.Sub, Resolve);
      if (!Sub->actions().isEmpty()) Target->addAction(Sub->menuAction());
    } else {
      Target->addActions(Resolve(E.Name));
    }
  }
  TidySeparators(Target);
}

int ReadViewSetting(TRegVantor* Settings, const std::function<int(TRegVantor&)>& Get, int Default) {
  if (!Settings) return Default;
  try {
    return Get(*Settings);
  } catch (const std::exception&) {
    return Default;
  }
}

QString ReadViewText(TRegVantor* Settings, const std::function<QString(TRegVantor&)>& Get, const QString& Default) {
  if (!Settings) return Default;
  try {
    return Get(*Settings);
  } catch (const std::exception&) {
    return Default;
  }
}

void WriteViewSetting(TRegVantor* Settings, const std::function<void(TRegVantor&)>& Set) {
  if (!Settings) return;
  try {
    Set(*Settings);
  } catch (const std::exception&) {
  }
}
