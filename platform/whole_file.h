#pragma once
// A small file read whole at once, as the readers of settings trees, playlists and backup
// indexes take theirs: only a regular file (or a link to one) is read, never a pipe that
// would keep the reader waiting or a device that never ends, and never more than a ceiling
// or than the file held when it was opened.

#include <QByteArray>
#include <QString>

namespace platform {

struct WholeFile {
  enum class Result {
    Read,        // bytes holds the whole file
    CannotOpen,  // missing, no permission, or no regular file: error says which
    TooLarge,    // larger than the ceiling
    Short,       // it ended before its size (shortened while it was read): bytes holds what was read
  };
  Result result = Result::CannotOpen;
  QByteArray bytes;
  QString error;  // why it could not be opened or read whole

  bool ok() const { return result == Result::Read; }
};

WholeFile readWholeFile(const QString& name, qint64 maxBytes);

}  // namespace platform
