#pragma once
// The explorer's list in a shown tree view, as in the program: one whole folder scan per
// pass (listing, quick load of every file, filling the list), with progress and cancel
// asked as the progress window asks them (the cancel question lets the event loop run after
// every file), and how soon the first rows are in the list after the scan starts.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTreeView>

#include "explorer/KZRMP3Container.h"

struct ScanList {
  QTreeView tree;
  TKZRMP3Container list{nullptr, &tree, TKZRContainer::ExplorerViewKey(), false, false};
  QElapsedTimer clock;
  qint64 firstRows = -1;

  ScanList() {
    tree.resize(800, 600);
    tree.show();
    list.Model()->SetColumns({{"Filename", 0, 120, FindColumnDef("Filename")},
                              {"Artist", 0, 120, FindColumnDef("Artist")},
                              {"Title", 0, 120, FindColumnDef("Title")},
                              {"Bitrate", 2, 50, FindColumnDef("Bitrate")}});
    // The window is on screen before the scan starts, as in the program.
    QCoreApplication::processEvents();
    QObject::connect(list.Model(), &QAbstractItemModel::rowsInserted, [this] {
      if (firstRows < 0) firstRows = clock.nsecsElapsed();
    });
    list.OnStatus = [](int, const QString&) {};
    list.OnStart = [](int, int, const QString&) {};
    list.OnCancel = [] {
      QCoreApplication::processEvents();
      return false;
    };
  }

  // One whole scan; the files listed.
  qint64 Pass(const QString& Folder) {
    firstRows = -1;
    clock.start();
    list.LoadFolderRecursive(Folder);
    list.FillList();
    return list.GetCount();
  }
};
