/*
 * Sorts file names into playlist kinds by extension alone, without opening the file. The reader
 * factory and the yes/no test share KindOf, so a name IsPlaylistFileName accepts also gets a
 * reader.
 */
#include "playback/PlaylistFileKinds.h"

#include <QFileInfo>

#include "playback/BPLClassUnit.h"
#include "playback/M3UClassUnit.h"
#include "playback/PLSClassUnit.h"

const QString kPlaylistFileMasks = QStringLiteral("*.M3U;*.M3U8;*.PLS;*.BPL");

namespace {

enum class Kind { None, M3U, PLS, BPL };

Kind KindOf(const QString& FileName) {
  // Just the text after the last dot counts: "a.b.m3u8" is judged by "m3u8".
  const QString extension = QFileInfo(FileName).suffix().toUpper();
  if (extension == QLatin1String("M3U") || extension == QLatin1String("M3U8")) return Kind::M3U;
  if (extension == QLatin1String("PLS")) return Kind::PLS;
  if (extension == QLatin1String("BPL")) return Kind::BPL;
  return Kind::None;
}

}  // namespace

std::unique_ptr<TPlaylistIOClass> MakePlaylistReader(const QString& FileName) {
  switch (KindOf(FileName)) {
    case Kind::M3U: return std::make_unique<TM3UClass>();
    case Kind::PLS: return std::make_unique<TPLSClass>();
    case Kind::BPL: return std::make_unique<TBPLClass>();
    case Kind::None: break;
  }
  return nullptr;
}

bool IsPlaylistFileName(const QString& FileName) { return KindOf(FileName) != Kind::None; }

QString PlaylistNameOfFile(const QString& FileName) {
  const QFileInfo info(FileName);
  const QString name = info.fileName();
  const QString suffix = info.suffix();
  // The extra 1 is the dot: "Party.m3u8" loses 4 + 1 characters, "Party." just its dot, and
  // "Party" nothing.
  return suffix.isEmpty() && !name.endsWith(u'.') ? name : name.chopped(suffix.size() + 1);
}
