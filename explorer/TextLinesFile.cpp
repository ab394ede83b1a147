#include "explorer/TextLinesFile.h"

#include <QFile>

#include "platform/safe_write.h"
#include "playback/PlaylistText.h"

std::optional<QString> LoadTextLines(const QString& FileName, QString* Error) {
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly)) {
    if (Error) *Error = File.errorString();
    return std::nullopt;
  }
  const QByteArray Bytes = File.readAll();
  if (File.error() != QFileDevice::NoError) {
    if (Error) *Error = File.errorString();
    return std::nullopt;
  }
  return playlist_text::splitLines(playlist_text::decode(Bytes)).join(QLatin1Char('\n'));
}

bool SaveTextLines(const QString& FileName, const QString& Text, QString* Error) {
  return platform::safeWriteFile(FileName, playlist_text::encodeLines(playlist_text::splitLines(Text)), Error);
}
