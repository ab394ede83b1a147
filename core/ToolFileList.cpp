/*
 * Keeps files in the order they were added and answers questions about them by index. Every
 * indexed access goes through At, so an index out of range gives a neutral value or changes
 * nothing. The cache paths are built from the name drawn once in Add, so an item's paths change
 * only with the folder passed in.
 */
#include "core/ToolFileList.h"

#include <QFileInfo>
#include <QUuid>

void TToolFileList::Add(const QString& FileName, int ID) {
  // Names are compared exactly, case included; for a duplicate the new ID is dropped too.
  for (const Item& Existing : Items_)
    if (Existing.FileName == FileName) return;
  Items_.push_back({FileName, QUuid::createUuid().toString(QUuid::WithBraces).toUpper(), ID, false, {}});
}

const TToolFileList::Item* TToolFileList::At(int Index) const {
  return Index >= 0 && Index < GetCount() ? &Items_[size_t(Index)] : nullptr;
}

QString TToolFileList::GetFileName(int Index) const { return At(Index) ? At(Index)->FileName : QString(); }
QString TToolFileList::GetCacheName(int Index) const { return At(Index) ? At(Index)->CacheName : QString(); }
int TToolFileList::GetID(int Index) const { return At(Index) ? At(Index)->ID : -1; }
bool TToolFileList::GetModified(int Index) const { return At(Index) && At(Index)->Modified; }

void TToolFileList::SetModified(int Index, bool Value) {
  if (At(Index)) Items_[size_t(Index)].Modified = Value;
}

// The reference points into the vector, so a later Add may invalidate it; a bad index gets the
// static None, which outlives the call.
const platform::FileSnapshot& TToolFileList::GetLoaded(int Index) const {
  static const platform::FileSnapshot None;
  return At(Index) ? At(Index)->Loaded : None;
}

void TToolFileList::SetLoaded(int Index, const platform::FileSnapshot& Loaded) {
  if (At(Index)) Items_[size_t(Index)].Loaded = Loaded;
}

QString TToolFileList::GetFolder(int Index) const {
  if (!At(Index)) return {};
  QString Folder = QFileInfo(At(Index)->FileName).path();
  // A bare file name has the path "." and becomes "./"; the root already ends in a slash and gets
  // no second.
  if (!Folder.endsWith(u'/')) Folder += u'/';
  return Folder;
}

QString TToolFileList::GetID32FileName(const QString& CacheFolder, int Index) const {
  return CacheFolder + GetCacheName(Index) + QStringLiteral(".ID32");
}
QString TToolFileList::GetID31FileName(const QString& CacheFolder, int Index) const {
  return CacheFolder + GetCacheName(Index) + QStringLiteral(".ID31");
}
QString TToolFileList::GetOggFileName(const QString& CacheFolder, int Index) const {
  return CacheFolder + GetCacheName(Index) + QStringLiteral(".OGG");
}
