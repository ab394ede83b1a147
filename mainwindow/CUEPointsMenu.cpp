/*
 * Rebuilds the whole menu on each call; clear() deletes the actions the menu owns, so no old entry
 * stays connected.
 */
#include "mainwindow/CUEPointsMenu.h"

#include <QMenu>

#include "playback/CUEPointsHandlerUnit.h"

void FillCUEPointsMenu(QMenu& Menu, const TCUEPointsHandler& Handler, const std::function<void(int Seconds)>& SeekTo) {
  Menu.clear();
  for (const TCUEPointEntry& Entry : Handler.GetMenuEntries()) {
    QAction* Item = Menu.addAction(Entry.Caption);
    Item->setToolTip(Entry.Hint);
    Item->setStatusTip(Entry.Hint);
    Item->setData(Entry.StartSeconds);
    // Copied by value, because the lambda runs long after the loop's Entry is gone.
    const int Start = Entry.StartSeconds;
    QObject::connect(Item, &QAction::triggered, &Menu, [SeekTo, Start] {
      if (SeekTo) SeekTo(Start);
    });
  }
}
