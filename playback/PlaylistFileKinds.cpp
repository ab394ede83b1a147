#include "playback/PlaylistFileKinds.h"

#include <QFileInfo>

#include "playback/BPLClassUnit.h"
#include "playback/M3UClassUnit.h"
#include "playback/PLSClassUnit.h"

const QString kPlaylistFileMasks = QStringLiteral("*.M3U;*.M3U8;*.PLS;*.BPL");

std::unique_ptr<TPlaylistIOClass> MakePlaylistReader(const QString& FileName) {
  const QString extension = QFileInfo(FileName).suffix().toUpper();
  if (extension == QLatin1String("M3U") || extension == QLatin1String("M3U8")) return std::make_unique<TM3UClass>();
  if (extension == QLatin1String("PLS")) return std::make_unique<TPLSClass>();
  if (extension == QLatin1String("BPL")) return std::make_unique<TBPLClass>();
  return nullptr;
}

bool IsPlaylistFileName(const QString& FileName) { return MakePlaylistReader(FileName) != nullptr; }

QString PlaylistNameOfFile(const QString& FileName) {
  const QFileInfo info(FileName);
  const QString name = info.fileName();
  const QString suffix = info.suffix();
  return suffix.isEmpty() && !name.endsWith(u'.') ? name : name.chopped(suffix.size() + 1);
}
