#pragma once
// The benchmarks' library volume "Disc" of the library "Records", as the user opens it: the
// database explorer's Library/Volume view, its tree opened down to the volume, the volume
// chosen so that the explorer lists its tracks.
#include <QCoreApplication>
#include <QModelIndex>
#include <QString>
#include <QTreeView>

#include "library/DBELibraryVolumeFrameUnit.h"
#include "library/DBEViewBaseFrameUnit.h"

// Whether the volume was found and chosen.
inline bool ShowBenchVolume(TDBEViewBaseFrame& Explorer) {
  Explorer.actLibraryVolumeView->trigger();
  QTreeView* tree = Explorer.DBELibraryVolumeFrame1->LibraryVolumeTree;
  QModelIndex at;
  for (const QString& text : {QStringLiteral("Records"), QStringLiteral("Disc")}) {
    tree->expand(at);
    QCoreApplication::processEvents();
    const QModelIndexList found =
        tree->model()->match(tree->model()->index(0, 0, at), Qt::DisplayRole, text, 1, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    at = found.front();
  }
  tree->setCurrentIndex(at);
  return true;
}
