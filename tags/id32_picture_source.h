#pragma once
// Where the bytes of an attached picture lie in the file a tag was loaded from, for a
// picture whose bytes are read only when they are asked for (shown, written out, saved):
// a full load wants the picture's description and type, and most loads (a library add,
// an editor that never shows the pictures) want nothing more. The file is checked before
// its bytes are taken: a file that is no longer as the load found it gives no picture
// rather than other bytes.

#include <QByteArray>
#include <QString>

#include "platform/file_state.h"

struct TID32PictureSource {
  QString FileName;
  platform::FileState State;  // the file as the load found it
  qint64 FrameOffset = 0;     // where the picture's frame begins in the file
  QByteArray Before;          // the frame's header and its body up to the picture, as read
  qint64 Size = 0;            // the picture's bytes, which follow them

  // The picture's bytes. Raises EID32 when the file cannot be read or has changed since
  // the load.
  QByteArray Read() const;
};
