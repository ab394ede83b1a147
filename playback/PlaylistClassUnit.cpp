/*
 * Keeps a playlist's items in order, turns them to and from text lines, and notes what changed
 * since ChangesTaken() last ran. The length total is kept in two parts: untouchedLength_ sums the
 * items not in touched_, and the touched ones are added afresh by UpdateTotalLength(). An item
 * must therefore enter touched_ before its length changes. Removing or replacing items can leave
 * their Index out of step with their place; shiftedFrom_ and setPositions_ remember where, until
 * Renumber() puts it right.
 */
#include "playback/PlaylistClassUnit.h"

#include <QStringEncoder>
#include <algorithm>
#include <charconv>
#include <limits>

#include "playback/PlaylistPath.h"

// Splits at the last bar, so a name may hold bars itself: "a|b.mp3|215" gives "a|b.mp3" and 215. A
// length that is no number or overflows an int becomes 0.
void ParsePlaylistLine(const QString& line, QString& fileName, qint32& length) {
  const qsizetype bar = line.lastIndexOf(u'|');
  fileName = bar < 0 ? QString() : line.left(bar);
  bool ok = false;
  const int value = QStringView(line).sliced(bar + 1).toInt(&ok, 10);
  length = ok ? value : 0;
}

// A line break inside a title would shift the titles after it to the wrong items, as LoadTitles()
// pairs lines with items by position.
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
  // Surplus lines are ignored, and items beyond the last line keep their titles.
  const qsizetype count = std::min<qsizetype>(lines.size(), qsizetype(items_.size()));
  for (qsizetype i = 0; i < count; ++i) items_[size_t(i)]->Title = lines[i];
}

namespace {

// A text's UTF-8 form, written straight into the room of a long text. Stateless: an
// unpaired surrogate (also at a text's end) becomes U+FFFD, and nothing carries over to the
// next text.
QStringEncoder Utf8Encoder() { return QStringEncoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless); }

// Appends Text as UTF-8, growing Out by doubling.
void AppendUtf8(QByteArray& Out, QStringEncoder& Encoder, QStringView Text) {
  const qsizetype at = Out.size(), most = Encoder.requiredSpace(Text.size());
  // The 16 spare bytes hold what ContentsText() adds after a name, at most 14: the bar, 11
  // characters of length ("-2147483648") and the line end.
  if (Out.capacity() - at < most + 16) Out.reserve(std::max(Out.capacity() * 2, at + most + 4096));
  // Sized for the worst case first, as the encoder writes without checking for room, then cut back
  // to the bytes written.
  Out.resize(at + most);
  const char* end = Encoder.appendToBuffer(Out.data() + at, Text);
  Out.resize(end - Out.constData());
}

void AppendLineEnd(QByteArray& Out) { Out.append("\r\n", 2); }

}  // namespace

void TPlaylistEx::ContentsText(QByteArray& Text, const ItemFilter& keep) const {
  Text.resize(0);
  QStringEncoder utf8 = Utf8Encoder();
  for (const auto& item : items_) {
    if (keep && !keep(*item)) continue;
    AppendUtf8(Text, utf8, item->FileName);
    char number[16] = {'|'};
    const auto written = std::to_chars(number + 1, number + sizeof number, item->Length);
    Text.append(number, written.ptr - number);
    AppendLineEnd(Text);
  }
}

QByteArray TPlaylistEx::ContentsText(const ItemFilter& keep) const {
  QByteArray text;
  ContentsText(text, keep);
  return text;
}

void TPlaylistEx::TitlesText(QByteArray& Text, const ItemFilter& keep) const {
  Text.resize(0);
  // Most playlists have no titles at all: they cost one look at each item.
  const auto titled = [&keep](const auto& item) { return !item->Title.isEmpty() && (!keep || keep(*item)); };
  // With no title among the kept items the text stays empty. Otherwise untitled items get a blank
  // line too, so line numbers match those of ContentsText() under the same filter.
  if (std::none_of(items_.begin(), items_.end(), titled)) return;
  QStringEncoder utf8 = Utf8Encoder();
  for (const auto& item : items_) {
    if (keep && !keep(*item)) continue;
    AppendUtf8(Text, utf8, StoredTitle(item->Title));
    AppendLineEnd(Text);
  }
}

QByteArray TPlaylistEx::TitlesText(const ItemFilter& keep) const {
  QByteArray text;
  TitlesText(text, keep);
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
  // Negative lengths become 0 and those above 2147483647 stop there, instead of wrapping in the
  // cast.
  Add(fileName, static_cast<qint32>(std::clamp<qint64>(seconds, 0, std::numeric_limits<qint32>::max())), title);
}

// Unlike Add(), leaves the item out of touched_, so it does not count as a change; its length goes
// straight into the untouched sum.
TPlaylistItemEx* TPlaylistEx::AddStored(const QString& fileName, qint32 length, const QString& title) {
  auto item = std::make_unique<TPlaylistItemEx>();
  item->Index = GetCount();
  item->FileName = CleanPlaylistPath(fileName);
  item->Length = length;
  item->Title = title;
  untouchedLength_ += length;
  items_.push_back(std::move(item));
  return items_.back().get();
}

TPlaylistItemEx* TPlaylistEx::AddNew() {
  auto item = std::make_unique<TPlaylistItemEx>();
  item->Index = GetCount();
  items_.push_back(std::move(item));
  // The pointer noted stays valid when items_ grows, since the vector moves the owning pointers
  // and not the items.
  touch(items_.back().get());
  return items_.back().get();
}

TPlaylistItemEx* TPlaylistEx::FindByIndex(qint32 index) const {
  // In step, the item numbered so stands at that place, and no item before it carries the
  // number.
  if (shiftedFrom_ == INT_MAX && setPositions_.empty())
    if (TPlaylistItemEx* item = GetItem(index); item && item->Index == index) return item;
  for (const auto& item : items_)
    if (item->Index == index) return item.get();
  return nullptr;
}

void TPlaylistEx::SetItem(int position, const TPlaylistItemEx& source) {
  TPlaylistItemEx* item = GetItem(position);
  if (!item) return;
  // Must come before the overwrite, because touch() subtracts the length the item has now.
  touch(item);
  if (item->EntryID != 0 && item->EntryID != source.EntryID) released_.push_back(item->EntryID);
  *item = source;
  // The copy brought the source's Index along, which need not be this place.
  setPositions_.push_back(position);
}

// Sources[i] is the present position of the item that goes to From + i: with From 2, {4, 2, 3}
// puts item 4 first, then 2 and 3. Sources must hold each position of its range exactly once; this
// is checked before anything moves, so a false return leaves the list as it was.
bool TPlaylistEx::Reorder(int From, const std::vector<int>& Sources) {
  const size_t first = size_t(std::max(From, 0));
  if (From < 0 || first + Sources.size() > items_.size()) return false;
  std::vector<char> taken(Sources.size(), 0);
  for (const int source : Sources) {
    const size_t at = size_t(source) - first;
    if (source < From || at >= Sources.size() || taken[at]) return false;
    taken[at] = 1;
  }
  std::vector<std::unique_ptr<TPlaylistItemEx>> moved(Sources.size());
  size_t moves = 0;
  for (size_t i = 0; i < Sources.size(); ++i) {
    moved[i] = std::move(items_[size_t(Sources[i])]);
    moves += size_t(Sources[i]) != first + i;
  }
  // Noting each item moved costs more than the store's comparing every entry once, when most
  // of the playlist moved.
  if (moves * 3 > items_.size()) reordered_ = true;
  for (size_t i = 0; i < Sources.size(); ++i) {
    TPlaylistItemEx* item = moved[i].get();
    if (!reordered_ && size_t(Sources[i]) != first + i) touch(item);
    items_[first + i] = std::move(moved[i]);
    item->Index = int(first + i);
  }
  return true;
}

void TPlaylistEx::DeleteByIndex(qint32 index) {
  const TPlaylistItemEx* found = FindByIndex(index);
  if (!found) return;
  // The index is tried as the position first; the search is needed only when the two are out of
  // step.
  int position = index;
  if (GetItem(position) != found)
    position = int(std::find_if(items_.begin(), items_.end(), [found](const auto& item) { return item.get() == found; }) -
                   items_.begin());
  RemoveAt({position});
}

int TPlaylistEx::RemoveIf(const ItemFilter& remove) {
  std::vector<int> positions;
  for (int i = 0; i < GetCount(); ++i)
    if (remove(*items_[size_t(i)])) positions.push_back(i);
  RemoveAt(positions);
  return int(positions.size());
}

// Positions must be ascending, without duplicates and in range: one that the loop has already
// passed would hold up those after it. For A B C D E and {1, 3}, C moves to 1 and E to 2, and the
// list is cut to 3.
void TPlaylistEx::RemoveAt(const std::vector<int>& positions) {
  if (positions.empty()) return;
  // The items from the first one removed on close up, each moved once.
  size_t kept = size_t(positions.front()), next = 0;
  for (size_t i = kept; i < items_.size(); ++i) {
    if (next < positions.size() && size_t(positions[next]) == i) {
      // Needs the item alive, as it reads its length and EntryID.
      leaving(items_[i].get());
      items_[i].reset();
      ++next;
      continue;
    }
    if (kept != i) items_[kept] = std::move(items_[i]);
    ++kept;
  }
  items_.resize(kept);
  shiftedFrom_ = std::min(shiftedFrom_, positions.front());
}

// Sets each Index back to its place and returns where the item that carried oldIndex now stands,
// or -1. After position 1 of five is removed, Renumber(3) starts at place 1 and returns 2.
int TPlaylistEx::Renumber(qint32 oldIndex) {
  // The first place (in list order) whose item carried oldIndex: among the items put out of
  // step, or an item in step standing at that place.
  int found = -1;
  const auto visit = [&found, oldIndex](TPlaylistItemEx& item, int position) {
    if (item.Index == oldIndex && (found < 0 || position < found)) found = position;
    item.Index = position;
  };
  // Places from shiftedFrom_ on are left to the last loop, which visits them anyway.
  for (const int position : setPositions_)
    if (position < std::min(shiftedFrom_, GetCount())) visit(*items_[size_t(position)], position);
  const int inStep = std::min(shiftedFrom_, GetCount());
  if (oldIndex >= 0 && oldIndex < inStep && (found < 0 || oldIndex < found) &&
      std::find(setPositions_.begin(), setPositions_.end(), oldIndex) == setPositions_.end())
    found = oldIndex;
  for (int i = inStep; i < GetCount(); ++i) visit(*items_[size_t(i)], i);
  shiftedFrom_ = INT_MAX;
  setPositions_.clear();
  return found;
}

qint32 TPlaylistEx::UpdateTotalLength() {
  // Summed in 64 bits and clamped, so a very long playlist cannot overflow the total.
  qint64 sum = untouchedLength_;
  for (const TPlaylistItemEx* item : touched_) sum += item->Length;
  TotalLength = static_cast<qint32>(std::clamp<qint64>(sum, std::numeric_limits<qint32>::min(),
                                                       std::numeric_limits<qint32>::max()));
  return TotalLength;
}

// To be called before the item is edited: if a length went from 200 to 250 first, 250 would be
// taken out of a sum that holds 200.
void TPlaylistEx::ChangingItem(TPlaylistItemEx* item) {
  if (item) touch(item);
}

void TPlaylistEx::ChangesTaken() {
  // The current lengths must join the untouched sum before touched_ is emptied, or they would drop
  // out of the total.
  for (const TPlaylistItemEx* item : touched_) untouchedLength_ += item->Length;
  touched_.clear();
  released_.clear();
  reordered_ = false;
}

// Negative IDs are provisional and get replaced, also among the released ones; 0 and positive IDs
// stay.
void TPlaylistEx::ResolveEntryIDs(const std::function<qint64(qint64 Provisional)>& Real) {
  for (const auto& item : items_)
    if (item->EntryID < 0) item->EntryID = Real(item->EntryID);
  for (qint64& id : released_)
    if (id < 0) id = Real(id);
}

void TPlaylistEx::touch(TPlaylistItemEx* item) {
  // Only the first touch subtracts, so repeated edits do not take the length out twice.
  if (touched_.insert(item).second) untouchedLength_ -= item->Length;
}

void TPlaylistEx::leaving(TPlaylistItemEx* item) {
  // A touched item's length has already left the sum; erasing it also keeps touched_ from holding
  // a pointer to a deleted item.
  if (touched_.erase(item) == 0) untouchedLength_ -= item->Length;
  if (item->EntryID != 0) released_.push_back(item->EntryID);
}
