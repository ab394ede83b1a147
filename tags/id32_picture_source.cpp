#include "tags/id32_picture_source.h"

#include "platform/read_file.h"
#include "tags/id32_error.h"
#include "tags/media_file.h"

QByteArray TID32PictureSource::Read() const {
  const auto changed = [this] {
    return EID32(ChangedSinceReadText(FileName, QStringLiteral("its picture is not taken from it")));
  };
  platform::ReadFile File(FileName);
  if (!File.open())
    throw EID32(QStringLiteral("The picture of %1 cannot be read: %2").arg(FileName, File.errorString()));
  if (!(File.state() == State)) throw changed();
  // The frame as read before its picture, then the picture itself (mostly straight into
  // its own memory).
  QByteArray Check(Before.size(), Qt::Uninitialized);
  if (File.readFrom(FrameOffset, Check.data(), Check.size()) != Check.size() || Check != Before) throw changed();
  QByteArray Bytes(Size, Qt::Uninitialized);
  if (File.readFrom(FrameOffset + Before.size(), Bytes.data(), Size) != Size) throw changed();
  return Bytes;
}
