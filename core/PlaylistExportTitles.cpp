/*
 * Turns a title template and the tags of files into the entries of an exported playlist.
 * FillPlaylistWriter splits the template once, then takes each item through a quick tag read, a
 * fuller read where TitleFields finds it needed, and the choice of title. An item whose file is
 * missing or unreadable still gets its entry, with its stored title and length.
 */
#include "core/PlaylistExportTitles.h"

#include <QFileInfo>

#include "core/KZRContainer.h"
#include "core/KZRRecordFill.h"
#include "playback/PlaylistClassUnit.h"
#include "playback/PlaylistIOClassUnit.h"
#include "tags/MP3Object.h"

QStringList PlaylistTitleParts(const QString& InfoFormat) {
  // Spaces around a semicolon stay in the parts, and two semicolons in a row give an empty part:
  // "Artist - ;;Title" becomes "Artist - ", "" and "Title".
  return InfoFormat.isEmpty()
             ? QStringList{QStringLiteral("Track -"), QStringLiteral("Artist - "), QStringLiteral("Title")}
             : InfoFormat.split(QLatin1Char(';'));
}

QString PlaylistEntryTitle(const TKZRNodeData* Fields, const QStringList& Parts, const QString& Known) {
  const QString fromTags = Fields ? TKZRContainer::PlaylistTitle(*Fields, Parts) : QString();
  return fromTags.isEmpty() ? Known : fromTags;
}

// The result refers to Fields or into Whole, so both must outlive its use. When the second read
// fails, Fields serves as it is and Whole stays untouched.
const TKZRNodeData& TitleFields(const TKZRNodeData& Fields, std::optional<TKZRNodeData>& Whole) {
  if (!Fields.FramesPastListBound) return Fields;
  const QString file = Fields.FullPath();
  TMP3Object reader;
  // The tags as the editors load them (their bound, no Lyrics3); no stream information.
  if (!QFileInfo(file).isFile() || !reader.LoadFromFile(file, true, true, false, false)) return Fields;
  FillRecordFromObject(Whole.emplace(), reader, file, QString());
  return *Whole;
}

void FillPlaylistWriter(TPlaylistIOClass& Writer, const TPlaylistEx& Playlist, const QString& InfoFormat) {
  const QStringList parts = PlaylistTitleParts(InfoFormat);
  TMP3Object reader;  // reused: each load empties it first
  Writer.Clear();
  Writer.Entries.reserve(std::size_t(Playlist.GetCount()));
  Writer.PictureFile = Playlist.PictureFile;
  for (int i = 0; i < Playlist.GetCount(); ++i) {
    const TPlaylistItemEx* item = Playlist.GetItem(i);
    TKZRNodeData fields;
    // Only the tags are read, as the lists read them; the length stays the one the item knows.
    const bool read = QFileInfo(item->FileName).isFile() && reader.QuickLoadFromFile(item->FileName, true, true, false, true);
    if (read) FillRecordFromObject(fields, reader, item->FileName, QString());
    // Declared outside the call because the reference TitleFields returns may point into it; a new
    // one for each item keeps one file's tags from reaching the next.
    std::optional<TKZRNodeData> whole;
    Writer.AddEntry(item->FileName, PlaylistEntryTitle(read ? &TitleFields(fields, whole) : nullptr, parts, item->Title),
                    item->Length);
  }
}
