#include "core/PathChanges.h"

#include <QDir>

namespace {

QString Clean(const QString& Path) { return Path.isEmpty() ? Path : QDir::cleanPath(Path); }

}  // namespace

TPathChanges::TPathChanges(const QString& OldPath, const QString& NewPath) { Add(OldPath, NewPath); }

void TPathChanges::Add(const QString& OldPath, const QString& NewPath) {
  const QString Old = Clean(OldPath);
  // The root holds everything: no change of it is ever meant.
  if (Old.isEmpty() || Old == QLatin1String("/")) return;
  if (!NewPaths_.contains(Old)) Order_ << Old;
  NewPaths_.insert(Old, Clean(NewPath));
}

QList<TPathChanges::TChange> TPathChanges::Changes() const {
  QList<TChange> List;
  List.reserve(Order_.size());
  for (const QString& Old : Order_) List.append({Old, NewPaths_.value(Old)});
  return List;
}

bool TPathChanges::Find(const QString& Path, QString* NewPath) const {
  if (NewPaths_.isEmpty() || Path.isEmpty()) return false;
  // The path itself, then each folder above it, the nearest first: the change that names
  // the path most closely decides.
  for (qsizetype End = Path.size(); End > 0; End = Path.lastIndexOf(u'/', End - 1)) {
    const auto Found = NewPaths_.constFind(End == Path.size() ? Path : Path.left(End));
    if (Found == NewPaths_.constEnd()) continue;
    if (NewPath) *NewPath = Found->isEmpty() ? QString() : *Found + Path.mid(End);
    return true;
  }
  return false;
}
