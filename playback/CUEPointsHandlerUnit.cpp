#include "playback/CUEPointsHandlerUnit.h"

#include <QXmlStreamReader>

#include "tags/LibraryHelpers.h"
#include "tags/MixTagText.h"

namespace {

// The mix tag states its text as ISO-8859-1, but arrives here already decoded: the
// declaration is dropped so that the reader does not decode it a second time.
QString WithoutDeclaration(const QString& Text) {
  QString Result = Text.trimmed();
  if (Result.startsWith(QStringLiteral("<?xml"))) {
    const qsizetype End = Result.indexOf(QStringLiteral("?>"));
    Result = End < 0 ? QString() : Result.mid(End + 2);
  }
  return Result;
}

}  // namespace

TCUEPointsHandler::TCUEPointsHandler(QObject* MainWindow) : QObject(MainWindow) {}

void TCUEPointsHandler::LoadMixXML(const QString& XMLText) {
  MixXML = XMLText;
  Songs.clear();
  // The texts as the reader gives them, the song length among them.
  struct Raw {
    QString Artist, Title, Remix, Length;
  };
  std::vector<Raw> Read;
  QXmlStreamReader Reader(WithoutDeclaration(XMLText));
  int Depth = 0;
  QString Field;
  while (!Reader.atEnd()) {
    switch (Reader.readNext()) {
      case QXmlStreamReader::StartElement:
        ++Depth;
        if (Depth == 2) Read.emplace_back();
        if (Depth == 3) Field = Reader.name().toString();
        break;
      case QXmlStreamReader::EndElement:
        --Depth;
        break;
      case QXmlStreamReader::Characters:
        if (Depth == 3 && !Read.empty()) {
          Raw& S = Read.back();
          const QStringView Text = Reader.text();
          if (Field == QLatin1String("Artist")) S.Artist += Text;
          else if (Field == QLatin1String("Title")) S.Title += Text;
          else if (Field == QLatin1String("Remix")) S.Remix += Text;
          else if (Field == QLatin1String("SongLength")) S.Length += Text;
        }
        break;
      default:
        break;
    }
  }
  if (Reader.hasError()) return;
  // The starts are sums of lengths: a tag whose sums would not fit gives no songs.
  std::vector<Song> Parsed;
  qint64 Total = 0;
  for (const Raw& R : Read) {
    const std::optional<int> Length = MixTagSeconds(R.Length);
    if (!Length || qAbs(Total += *Length) > MaxMixSeconds) return;
    Parsed.push_back({MixTagValue(R.Artist), MixTagValue(R.Title), MixTagValue(R.Remix), *Length});
  }
  Songs = std::move(Parsed);
}

const TCUEPointsHandler::Song* TCUEPointsHandler::SongAt(int Index) const {
  return Index >= 0 && Index < int(Songs.size()) ? &Songs[size_t(Index)] : nullptr;
}

QString TCUEPointsHandler::GetSongCaption(int Index) const {
  const Song* S = SongAt(Index);
  if (!S) return {};
  const QString Artist = S->Artist.isEmpty() ? QStringLiteral("Unknown artist") : S->Artist;
  const QString Title = S->Title.isEmpty() ? QStringLiteral("Unknown title") : S->Title;
  QString Caption = QStringLiteral("%1. %2 - %3").arg(Index + 1).arg(Artist, Title);
  if (!S->Remix.isEmpty()) Caption += QLatin1Char('(') + S->Remix + QLatin1Char(')');
  return Caption;
}

int TCUEPointsHandler::GetSongsLength(int Index) const {
  int Total = 0;
  for (int i = 0; i <= Index && i < int(Songs.size()); ++i) Total += Songs[size_t(i)].Length;
  return Total;
}

QString TCUEPointsHandler::GetSongLengthText(int Index) const {
  const Song* S = SongAt(Index);
  return SecondsToTimeText(S ? S->Length : 0, false);
}

std::vector<TCUEPointEntry> TCUEPointsHandler::GetMenuEntries() const {
  std::vector<TCUEPointEntry> Entries;
  for (int i = 0; i < GetSongCount(); ++i) {
    const QString LengthText = GetSongLengthText(i);
    Entries.push_back({QStringLiteral("%1 [%2]").arg(GetSongCaption(i), LengthText), LengthText,
                       i == 0 ? 0 : GetSongsLength(i - 1)});
  }
  return Entries;
}

qint64 CUEPointPosition(int StartSeconds, qint64 Length, int DurationSeconds) {
  if (StartSeconds <= 0 || DurationSeconds <= 0) return 0;
  return qint64(double(Length) * (double(StartSeconds) / double(DurationSeconds)));
}

// The meta-object code of this class is compiled here rather than in the library's shared
// moc unit, so a program that uses only the cue points (the fuzz target of the mix-tag
// readers) does not drag in every window of the playback library with it.
#include "moc_CUEPointsHandlerUnit.cpp"
