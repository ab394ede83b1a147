#include "playback/PlaylistClassUnit.h"

#include <algorithm>
#include <limits>

#include "playback/PlaylistPath.h"
#include "playback/PlaylistText.h"

void ParsePlaylistLine(const QString& line, QString& fileName, qint32& length) {
  const qsizetype bar = line.lastIndexOf(u'|');
  fileName = bar < 0 ? QString() : line.left(bar);
  bool ok = false;
  const int value = QStringView(line).sliced(bar + 1).toInt(&ok, 10);
  length = ok ? value : 0;
}

QString StoredTitle(const QString& title) {
  if (!title.contains(u'\r') && !title.contains(u'\n')) return title;
  QString line = title;
  return line.replace(u'\r', u' ').replace(u'\n', u' ');
}

void TPlaylistEx::LoadFromStrings(const QStringList& lines) {
  for (const QString& line : lines) {
    TPlaylistItemEx* item = AddNew();
    ParsePlaylistLine(line, item->FileName, item->Length);
    item->FileName = CleanPlaylistPath(item->FileName);
  }
  UpdateTotalLength();
}

void TPlaylistEx::LoadTitles(const QStringList& lines) {
  const qsizetype count = std::min<qsizetype>(lines.size(), qsizetype(items_.size()));
  for (qsizetype i = 0; i < count; ++i) items_[size_t(i)]->Title = lines[i];
}

QByteArray ContentsLine(const TPlaylistItemEx& item) {
  return playlist_text::encodeLines({item.FileName + u'|' + QString::number(item.Length)});
}

QByteArray TitlesLine(const TPlaylistItemEx& item) { return playlist_text::encodeLines({StoredTitle(item.Title)}); }

QByteArray TPlaylistEx::ContentsText(const ItemFilter& keep) const {
  QByteArray text;
  for (const auto& item : items_)
    if (!keep || keep(*item)) text += ContentsLine(*item);
  return text;
}

QByteArray TPlaylistEx::TitlesText(const ItemFilter& keep) const {
  // Most playlists have no titles at all: they cost one look at each item.
  const auto titled = [&keep](const auto& item) { return !item->Title.isEmpty() && (!keep || keep(*item)); };
  if (std::none_of(items_.begin(), items_.end(), titled)) return {};
  QByteArray text;
  for (const auto& item : items_)
    if (!keep || keep(*item)) text += TitlesLine(*item);
  return text;
}

bool TPlaylistEx::SaveToStream(QIODevice& stream) const {
  const QByteArray text = ContentsText();
  return stream.write(text) == text.size();
}

TPlaylistItemEx* TPlaylistEx::GetItem(int position) const {
  if (position < 0 || position >= GetCount()) return nullptr;
  return items_[static_cast<size_t>(position)].get();
}

void TPlaylistEx::Add(const QString& fileName, qint32 length, const QString& title) {
  TPlaylistItemEx* item = AddNew();
  item->FileName = CleanPlaylistPath(fileName);
  item->Length = length;
  item->Title = title;
}

void TPlaylistEx::AddFromFile(const QString& fileName, const SongLengthReader& reader, const QString& title) {
  const qint64 seconds = reader ? reader(fileName) : 0;
  Add(fileName, static_cast<qint32>(std::clamp<qint64>(seconds, 0, std::numeric_limits<qint32>::max())), title);
}

TPlaylistItemEx* TPlaylistEx::AddNew() {
  auto item = std::make_unique<TPlaylistItemEx>();
  item->Index = GetCount();
  items_.push_back(std::move(item));
  return items_.back().get();
}

TPlaylistItemEx* TPlaylistEx::FindByIndex(qint32 index) const {
  for (const auto& item : items_)
    if (item->Index == index) return item.get();
  return nullptr;
}

void TPlaylistEx::SetItem(int position, const TPlaylistItemEx& source) {
  if (TPlaylistItemEx* item = GetItem(position)) *item = source;
}

void TPlaylistEx::DeleteByIndex(qint32 index) {
  const auto it = std::find_if(items_.begin(), items_.end(), [index](const auto& item) { return item->Index == index; });
  if (it != items_.end()) items_.erase(it);
}

int TPlaylistEx::RemoveIf(const ItemFilter& remove) {
  const auto removed = std::erase_if(items_, [&remove](const auto& item) { return remove(*item); });
  return static_cast<int>(removed);
}

int TPlaylistEx::Renumber(qint32 oldIndex) {
  int found = -1;
  for (int i = 0; i < GetCount(); ++i) {
    TPlaylistItemEx& item = *items_[static_cast<size_t>(i)];
    if (found < 0 && item.Index == oldIndex) found = i;
    item.Index = i;
  }
  return found;
}

qint32 TPlaylistEx::UpdateTotalLength() {
  qint64 sum = 0;
  for (const auto& item : items_) sum += item->Length;
  TotalLength = static_cast<qint32>(std::clamp<qint64>(sum, std::numeric_limits<qint32>::min(),
                                                       std::numeric_limits<qint32>::max()));
  return TotalLength;
}
