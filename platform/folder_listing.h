#pragma once
// The entries of one folder from a single listing of it, for a caller that asks about many
// of its files at once (whether each is there): a listing costs what a few looks at single
// files cost, however many files it answers for.

#include <QHash>
#include <QString>

namespace platform {

enum class EntryKind : quint8 {
  File,     // a regular file
  Other,    // a folder, a device, a pipe...
  Unknown,  // a link, or an entry of a file system that does not tell: look at it itself
};

struct FolderListing {
  enum class State {
    Listed,    // entries holds what the listing found (".." and "." left out)
    Missing,   // there is no such folder (or something else stands at its path)
    Unlisted,  // it could not be listed: look at its files one by one
  };
  State state = State::Unlisted;
  // Whether entries holds every entry of the folder: false when the listing stopped at
  // MaxEntries, and a name not found in it is then looked at itself.
  bool complete = false;
  QHash<QString, EntryKind> entries;  // by name
};

// Lists Folder; at most about MaxEntries entries are read.
FolderListing listFolder(const QString& Folder, qsizetype MaxEntries);

}  // namespace platform
