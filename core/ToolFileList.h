#pragma once
// The files a tool works on. Each file gets a unique cache name (a GUID in its braced text
// form) when it is added; the tool's tag cache files are named from it.

#include <QString>
#include <vector>

#include "platform/file_snapshot.h"

class TToolFileList {
 public:
  // Appends a file; a file name already listed keeps its first item (and cache name).
  void Add(const QString& FileName, int ID);

  int GetCount() const { return int(Items_.size()); }
  QString GetFileName(int Index) const;
  QString GetCacheName(int Index) const;
  int GetID(int Index) const;
  QString GetIDText(int Index) const { return QString::number(GetID(Index)); }
  bool GetModified(int Index) const;
  void SetModified(int Index, bool Value);
  // The folder of the file, with a trailing "/".
  QString GetFolder(int Index) const;
  // The file as the load the tool's cached tags of it are made from found it
  // (TMP3Object::LoadedFile): what the commit of those tags must find. None until set.
  const platform::FileSnapshot& GetLoaded(int Index) const;
  void SetLoaded(int Index, const platform::FileSnapshot& Loaded);

  // CacheFolder (used as given: callers pass it with a trailing "/") + cache name + extension.
  QString GetID32FileName(const QString& CacheFolder, int Index) const;
  QString GetID31FileName(const QString& CacheFolder, int Index) const;
  QString GetOggFileName(const QString& CacheFolder, int Index) const;

 private:
  struct Item {
    QString FileName;
    QString CacheName;
    int ID = -1;
    bool Modified = false;
    platform::FileSnapshot Loaded;
  };
  const Item* At(int Index) const;

  std::vector<Item> Items_;
};
