// The file-list container's work on its selection: bulk selections, reading the
// selection, statistics, the quick filter, the exports and moving rows by dragging.
#include <QDebug>
#include <QFileInfo>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>

#include "core/KZRColumns.h"
#include "core/KZRContainer.h"
#include "core/KZRRowsetExport.h"
#include "core/OffThreadWork.h"
#include "core/ProgressScope.h"
#include "core/PlaylistExportTitles.h"
#include "core/VocabularyTables.h"
#include "platform/diagnostics.h"
#include "platform/safe_write.h"
#include "platform/save_notes_text.h"
#include "playback/PlaylistClassUnit.h"
#include "playback/PlaylistIOClassUnit.h"
#include "tags/MP3Object.h"
#include "tags/shared_records.h"

// ---- Bulk selection

QItemSelection TKZRContainer::rowsWhere(const std::function<bool(const TKZRNode&)>& Test, bool Filled) const {
  QItemSelection selection;
  const int last = model_->columnCount() - 1;
  if (last < 0) return selection;
  // The loop goes one step past the last row, where take is false, so a run that reaches the end
  // of the list is closed as well. With 8 rows of which 2, 3, 4 and 7 pass the test, the selection
  // gets two ranges, 2-4 and 7-7. One range per run keeps the selection small however many rows
  // match.
  int runStart = -1;
  for (int r = 0; r <= model_->Count(); ++r) {
    // Test runs on Node(r) or, without Filled, on RawNode(r), which leaves a row unfilled; a
    // caller passing false must expect rows whose data is not there yet.
    const bool take = r < model_->Count() && Test(Filled ? *model_->Node(r) : *model_->RawNode(r));
    if (take && runStart < 0) runStart = r;
    if (!take && runStart >= 0) {
      selection.select(model_->index(runStart, 0), model_->index(r - 1, last));
      runStart = -1;
    }
  }
  return selection;
}

void TKZRContainer::select(const QItemSelection& Selection) {
  // Cleared first, and without the Rows flag (the ranges span every column already):
  // both would merge the ranges pairwise, which costs the square of their number.
  selection_->clearSelection();
  selection_->select(Selection, QItemSelectionModel::Select);
}

void TKZRContainer::SelectWhere(const std::function<bool(const TKZRNodeData&)>& Test) {
  select(rowsWhere([&](const TKZRNode& n) { return Test(n.Data); }));
}

void TKZRContainer::SelectAll() { SelectWhere([](const TKZRNodeData&) { return true; }); }
void TKZRContainer::SelectNone() { selection_->clearSelection(); }

void TKZRContainer::InvertSelection() {
  // The current selection is copied into one flag per row before select() clears it, and the test
  // then costs one lookup per row instead of a search through the selected nodes.
  std::vector<bool> selected(std::size_t(model_->Count()), false);
  for (const TKZRNode* n : SelectedNodes()) selected[std::size_t(n->Row)] = true;
  select(rowsWhere([&](const TKZRNode& n) { return !selected[std::size_t(n.Row)]; }));
}

// TagKinds is a set of bits and each of these methods looks at its own bit only, so a row with the
// value 3 is taken by both SelectAllID31 and SelectAllID32. Only the value 0 counts as having no
// tags.
void TKZRContainer::SelectNoTags() { SelectWhere([](const TKZRNodeData& d) { return d.TagKinds == 0; }); }
void TKZRContainer::SelectAllID31() { SelectWhere([](const TKZRNodeData& d) { return d.TagKinds & 1; }); }
void TKZRContainer::SelectAllID32() { SelectWhere([](const TKZRNodeData& d) { return d.TagKinds & 2; }); }
void TKZRContainer::SelectAllLyrics3() { SelectWhere([](const TKZRNodeData& d) { return d.TagKinds & 4; }); }
// Works in two steps: rows already marked are selected at once, the rest are looked up on disk and
// added later. unavailableLookDone comes at the end of either path, and before this method returns
// when there is nothing to look up, so a listener has to be connected before the call.
void TKZRContainer::SelectAllUnavailable() {
  SelectWhere([](const TKZRNodeData& d) { return !d.Available; });
  // Another program may have deleted or moved files since the list was read: whether the
  // files of the other rows are still there is looked at anew, off the window's thread (a
  // long list on a slow or unanswering disk), under the wait cursor. The rows found gone
  // are marked and join the selection.
  struct Look {
    // Row number and path are kept as values, so the worker never touches a node or the model,
    // both of which belong to the window's thread.
    int Row;
    QString Path;
  };
  std::vector<Look> Looks;
  for (int r = 0; r < model_->Count(); ++r) {
    const TKZRNodeData& d = model_->Node(r)->Data;
    if (d.Available && IsCountedItemType(d.ItemType) && !d.FileName.isEmpty()) Looks.push_back({r, d.FullPath()});
  }
  if (Looks.empty()) {
    emit unavailableLookDone();
    return;
  }
  // The completion callback holds a share of this pointer, which keeps the wait cursor alive until
  // the callback has run and been released.
  auto Sign = std::make_shared<WaitCursor>();
  RunOffThread<std::vector<Look>>(
      this,
      [Looks = std::move(Looks)] {
        std::vector<Look> Gone;
        for (const Look& L : Looks)
          if (!QFileInfo(L.Path).isFile()) Gone.push_back(L);
        return Gone;
      },
      [this, Sign](const std::vector<Look>& Gone) {
        QItemSelection Found;
        const int last = model_->columnCount() - 1;
        for (const Look& L : Gone) {
          // The row still shows that file (the list may have changed meanwhile).
          TKZRNode* n = model_->RawNode(L.Row);
          // A row that has moved is not searched for: if its old place now shows another path, is
          // unfilled or is already marked, the finding is dropped.
          if (!n || !n->Initialized || !n->Data.Available || n->Data.FullPath() != L.Path) continue;
          n->Data.Available = false;
          model_->Refresh(n);
          if (last >= 0) Found.select(model_->index(L.Row, 0), model_->index(L.Row, last));
        }
        // Added without clearing, so the rows selected in the first step stay, and so does
        // whatever the user selected while the look was running.
        if (!Found.isEmpty()) selection_->select(Found, QItemSelectionModel::Select);
        emit unavailableLookDone();
      });
}

void TKZRContainer::SelectAllOfKinds(bool IncludeOgg, bool IncludeMusepack) {
  // With both flags set the kinds are not tested at all, so rows of any further kind are selected
  // too. Otherwise MPEG rows are always taken and each flag adds its own kind.
  if (IncludeOgg && IncludeMusepack) return SelectAll();
  SelectWhere([&](const TKZRNodeData& d) {
    return d.FileKind == TMP3Object::KindMPEG || (IncludeMusepack && d.FileKind == TMP3Object::KindMusepack) ||
           (IncludeOgg && d.FileKind == TMP3Object::KindOggVorbis);
  });
}

// ---- Keeping the selection over a new reading of the list

QString TKZRContainer::SelectionKey(const TKZRNode& Node) const {
  // An unfilled row has no ID or path to go by and gets the empty key, which RememberSelection
  // removes. A filled row with ID 12 gives "12|" followed by its path; rows that share both ID and
  // path share the key and are restored together.
  if (!Node.Initialized) return {};
  return QString::number(Node.Data.ID) + QLatin1Char('|') + Node.Data.FullPath();
}

TKZRSelectionMemo TKZRContainer::RememberSelection() const {
  TKZRSelectionMemo Memo;
  for (const TKZRNode* n : SelectedNodes()) Memo.Selected.insert(SelectionKey(*n));
  if (const TKZRNode* focused = TKZRListModel::NodeOf(selection_->currentIndex())) Memo.Focused = SelectionKey(*focused);
  // The empty key must not stay in the set: RestoreSelection would find it for every row not yet
  // filled and select them all.
  Memo.Selected.remove(QString());
  return Memo;
}

void TKZRContainer::RestoreSelection(const TKZRSelectionMemo& Memo) {
  // An empty memo leaves the present selection alone, whereas a memo whose keys match no row ends
  // with nothing selected, because select() clears first.
  if (Memo.IsEmpty()) return;
  // Rows are matched as they are: a row the list has not filled yet is not one the user
  // chose, and filling every row here would read every file of a long list.
  select(rowsWhere([&](const TKZRNode& n) { return Memo.Selected.contains(SelectionKey(n)); }, false));
  if (Memo.Focused.isEmpty()) return;
  for (int r = 0; r < model_->Count(); ++r)
    if (SelectionKey(*model_->RawNode(r)) == Memo.Focused) {
      // The first row with the remembered key becomes the current one. NoUpdate moves only the
      // focus; any other flag could alter the selection just restored.
      selection_->setCurrentIndex(model_->index(r, 0), QItemSelectionModel::NoUpdate);
      return;
    }
}

// ---- Reading the selection

std::vector<TKZRNode*> TKZRContainer::SelectedNodes() const {
  // The cached list is valid until selectedCacheValid_ is reset, so whatever changes the selection
  // or the order of the rows has to reset it. The cache holds pointers to the model's nodes and
  // does not own them.
  if (selectedCacheValid_) return selectedCache_;
  // Ranges may overlap (one per column, or selected twice); each row counts once, in
  // list order.
  std::vector<char> marked(std::size_t(model_->Count()), 0);
  for (const QItemSelectionRange& r : selection_->selection())
    for (int row = qMax(0, r.top()); row <= r.bottom() && row < model_->Count(); ++row) marked[std::size_t(row)] = 1;
  selectedCache_.clear();
  // Walking the rows upwards leaves the cache sorted by Row: overlapping ranges 3-5 and 4-6 give
  // 3, 4, 5, 6. GetNextSelected's binary search and the use of front() and back() as first and
  // last row depend on that order.
  for (int row = 0; row < model_->Count(); ++row)
    if (marked[std::size_t(row)]) selectedCache_.push_back(model_->Node(row));
  selectedCacheValid_ = true;
  return selectedCache_;
}

int TKZRContainer::GetSelectedCount() const {
  // Called for its effect on the cache, which is then read directly; the three methods below do
  // the same.
  SelectedNodes();
  return int(selectedCache_.size());
}

TKZRNode* TKZRContainer::GetFirstSelected() const {
  SelectedNodes();
  return selectedCache_.empty() ? nullptr : selectedCache_.front();
}

// Null starts the walk, so a caller can feed each result back in until null returns. The search
// goes by Row, and Node itself need not be selected: with rows 2, 5 and 9 selected, a node at row
// 5 or 6 leads to 9, and one at row 9 gives null.
TKZRNode* TKZRContainer::GetNextSelected(const TKZRNode* Node) const {
  if (!Node) return GetFirstSelected();
  SelectedNodes();
  const auto next = std::upper_bound(selectedCache_.begin(), selectedCache_.end(), Node->Row,
                                     [](int row, const TKZRNode* n) { return row < n->Row; });
  return next == selectedCache_.end() ? nullptr : *next;
}

int TKZRContainer::GetLastSelectedIndex() const {
  SelectedNodes();
  return selectedCache_.empty() ? -1 : selectedCache_.back()->Row;
}

TKZRNodeData* TKZRContainer::GetSelectedItem() const { return GetItem(GetFirstSelected()); }

QString TKZRContainer::GetSelectedFileName() const {
  const TKZRNode* n = GetFirstSelected();
  return n ? n->Data.FullPath() : QString();
}

QString TKZRContainer::GetItemFileName(const TKZRNode* Node, const QString& Unchanged) const {
  // Without a node the caller gets its own text back, so a shown file name can stay as it is.
  return Node ? Node->Data.FullPath() : Unchanged;
}

int TKZRContainer::GetSelectedID() const { return GetItemID(GetFirstSelected()); }

namespace {
template <typename Test>
bool firstSelectedIs(const TKZRContainer& c, Test test) {
  // Judges the first selected row in list order and no other, however many are selected; with no
  // selection every question built on this answers false.
  const TKZRNodeData* d = c.GetSelectedItem();
  return d && test(*d);
}
}  // namespace

bool TKZRContainer::IsSelectedAvailable() const {
  return firstSelectedIs(*this, [](const TKZRNodeData& d) { return d.Available; });
}
bool TKZRContainer::SelectedHasPictures() const {
  return firstSelectedIs(*this, [](const TKZRNodeData& d) { return d.PictureCount > 0; });
}
bool TKZRContainer::IsSelectedFileItem() const {
  return firstSelectedIs(*this, [](const TKZRNodeData& d) { return d.ItemType == 0; });
}
bool TKZRContainer::IsSelectedItemType3() const {
  return firstSelectedIs(*this, [](const TKZRNodeData& d) { return d.ItemType == 3; });
}
bool TKZRContainer::IsSelectedItemType10() const {
  return firstSelectedIs(*this, [](const TKZRNodeData& d) { return d.ItemType == 10; });
}
bool TKZRContainer::IsSelectedCountedType() const {
  return firstSelectedIs(*this, [](const TKZRNodeData& d) { return IsCountedItemType(d.ItemType); });
}

// Stops at the first row that differs. An empty selection answers false, as it does in the next
// method.
bool TKZRContainer::SelectionHasNonMPEG() const {
  for (const TKZRNode* n : SelectedNodes())
    if (n->Data.FileKind != TMP3Object::KindMPEG) return true;
  return false;
}

bool TKZRContainer::SelectionHasNonLocalItems() const {
  for (const TKZRNode* n : SelectedNodes())
    if (!IsCountedItemType(n->Data.ItemType)) return true;
  return false;
}

// Goes through the list's items rather than the selection and reads only the stored mark; the disk
// is not asked, so a file deleted since then is not noticed here.
bool TKZRContainer::HasUnavailableItems() const {
  for (const TKZRNode* n = GetFirstItem(); n; n = GetNextItem(n))
    if (!n->Data.Available) return true;
  return false;
}

void TKZRContainer::GetSelectionStats(TSelectionStruct& Stats) const {
  Stats = {};
  // Summed in 64 bits, since the sizes of a long selection soon exceed 32.
  qint64 bitrates = 0, sizes = 0, lengths = 0, ratings = 0;
  for (const TKZRNode* n : SelectedNodes()) {
    ++Stats.Count;
    bitrates += n->Data.Bitrate;
    sizes += n->Data.FileSize;
    lengths += n->Data.LengthSeconds;
    ratings += n->Data.Rating;
  }
  Stats.TotalSize = sizes;
  // Set before the early return, so an empty selection still gets the text for zero seconds; the
  // return itself keeps the divisions below from dividing by zero.
  Stats.TotalLength = SecondsToText(lengths, true);
  if (Stats.Count == 0) return;
  // The bitrate is cut to a whole number while the rating keeps its fraction: bitrates 128 and 193
  // average 160, ratings 4 and 5 average 4.5. Rows with rating 0 count in the average too.
  Stats.AverageBitrate = int(bitrates / Stats.Count);
  Stats.AverageSize = sizes / Stats.Count;
  Stats.AverageRating = double(ratings) / Stats.Count;
}

bool TKZRContainer::CheckItemAvailable(TKZRNode* Node) {
  // A row already marked unavailable is answered from its mark without asking the disk. This
  // method only ever takes the mark away, so a file that has come back stays marked here.
  if (!IsItemAvailable(Node)) return false;
  TKZRNodeData& d = Node->Data;
  // Rows of other item types (CD tracks, library entries without a file) keep their mark.
  if (!IsCountedItemType(d.ItemType) || d.FileName.isEmpty() || QFileInfo(d.FullPath()).isFile()) return true;
  d.Available = false;
  model_->Refresh(Node);
  return false;
}

bool TKZRContainer::GetSelectedFiles(QStringList& List, bool OnlyExisting, bool SkipMusepack,
                                     QStringList* Missing) const {
  // Both lists are emptied first, and Missing may be null. The result tells only whether files
  // were missing, so without OnlyExisting the disk is not asked and it is always false.
  List.clear();
  if (Missing) Missing->clear();
  bool missing = false;
  for (const TKZRNode* n : SelectedNodes()) {
    const QString path = n->Data.FullPath();
    // Tested before the Musepack check, so a missing Musepack file is reported as missing even
    // when such files are to be skipped.
    if (OnlyExisting && !QFileInfo(path).isFile()) {
      missing = true;
      if (Missing) *Missing << path;
      continue;
    }
    if (SkipMusepack && (path.endsWith(QLatin1String(".MP+"), Qt::CaseInsensitive) ||
                         path.endsWith(QLatin1String(".MPC"), Qt::CaseInsensitive)))
      continue;
    List << path;
  }
  return missing;
}

// Builds one placeholder per row and keeps the IDs beside it in the same order: IDs 4, 7 and 9
// give "ID IN (?,?,?)" with the values 4, 7, 9. With nothing selected Sql is left as it was
// constructed.
TKZRIDCondition TKZRContainer::GetSelectedIDCondition() const {
  TKZRIDCondition c;
  QStringList marks;
  for (const TKZRNode* n : SelectedNodes()) {
    marks << QStringLiteral("?");
    c.Values << n->Data.ID;
  }
  if (!marks.isEmpty()) c.Sql = QStringLiteral("ID IN (%1)").arg(marks.join(QLatin1Char(',')));
  return c;
}

// Appends to List and Missing without clearing them. Passing Missing is also what turns on the
// disk check; with null every selected row is added, whether its file exists or not.
void TKZRContainer::GetSelectedPlaylistItems(std::vector<TPlaylistItemEx>& List, QStringList* Missing) {
  for (TKZRNode* n : SelectedNodes()) {
    // As the selection walk does: the row of a file that is not there is marked so.
    if (Missing && !CheckItemAvailable(n)) {
      *Missing << n->Data.FullPath();
      continue;
    }
    TPlaylistItemEx item;
    item.FileName = n->Data.FullPath();
    item.Length = n->Data.LengthSeconds;
    List.push_back(item);
  }
}

void TKZRContainer::GetSelectedViewItems(std::vector<TViewToPlaylistItem>& List) const {
  for (const TKZRNode* n : SelectedNodes()) {
    TViewToPlaylistItem item;
    item.FileName = n->Data.FullPath();
    item.Length = n->Data.LengthSeconds;
    List.push_back(item);
  }
}

// ---- Quick filter

namespace {

// known tells an unknown caption from a field that is merely empty, which QuickFilter treats
// differently. Captions are compared exactly, letter case included.
QString filterField(const TKZRNodeData& d, const QString& caption, bool& known) {
  known = true;
  if (caption == QLatin1String("Album")) return d.Album;
  if (caption == QLatin1String("Artist")) return d.Artist;
  if (caption == QLatin1String("Band/Orchestra")) return d.Band;
  if (caption == QLatin1String("Composer")) return d.Composer;
  if (caption == QLatin1String("Conductor")) return d.Conductor;
  if (caption == QLatin1String("Copyright")) return d.Copyright;
  if (caption == QLatin1String("Filename")) return d.FileName;
  if (caption == QLatin1String("Genre")) return d.Genre;
  if (caption == QLatin1String("Lyricist")) return d.Lyricist;
  if (caption == QLatin1String("Media")) return d.Media;
  if (caption == QLatin1String("Mood")) return d.Mood;
  if (caption == QLatin1String("Path")) return d.Path;
  if (caption == QLatin1String("Preference")) return d.Preference;
  if (caption == QLatin1String("Produced")) return d.Produced;
  if (caption == QLatin1String("Publisher")) return d.Publisher;
  // Ratings above 5 take the name at index 5, which keeps the index within the names this field
  // uses.
  if (caption == QLatin1String("Rating")) return NameAt(RatingNamesUnrated, qMin(int(d.Rating), 5));
  if (caption == QLatin1String("Remix")) return d.Remix;
  if (caption == QLatin1String("Situation")) return d.Situation;
  if (caption == QLatin1String("Subtitle")) return d.Subtitle;
  if (caption == QLatin1String("Title")) return d.Title;
  known = false;
  return {};
}

// Only ASCII letters are upper-cased, so an accented lower-case letter stays itself.
QChar asciiUpper(QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 32) : c; }

// Digits, A to Z and the capitals Ä, Å and Ö. The caller has upper-cased ASCII letters only, so a
// lower-case "ä" is not among them.
bool isListedInitial(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
         c == QChar(0xC4) || c == QChar(0xC5) || c == QChar(0xD6);
}

}  // namespace

void TKZRContainer::QuickFilter(const QString& FieldCaption, const QString& Letter) {
  std::vector<bool> hidden(std::size_t(model_->Count()));
  for (int r = 0; r < model_->Count(); ++r) {
    const TKZRNode* n = model_->Node(r);
    bool known = false;
    const QString field = filterField(n->Data, FieldCaption, known);
    // An unknown caption leaves each row as hidden or shown as it was.
    bool hide = n->Hidden;
    if (known) {
      // "*" shows every row, "@" those whose field starts with none of the listed initials, and
      // any other Letter is compared by its first character. An artist "björk" thus stays under
      // "B", and a title "élan" under "@". Rows with an empty field are hidden by everything but
      // "*".
      const QChar initial = field.isEmpty() ? QChar() : asciiUpper(field.front());
      if (Letter == QLatin1String("*"))
        hide = false;
      else if (Letter == QLatin1String("@"))
        hide = field.isEmpty() || isListedInitial(initial);
      else
        hide = field.isEmpty() || Letter.isEmpty() || initial != Letter.front();
    }
    hidden[std::size_t(r)] = hide;
  }
  // The new state of all rows is worked out first and handed over in one call, in list order.
  model_->ApplyHidden(hidden);
}

// ---- Exports

std::vector<TKZRNode*> TKZRContainer::nodesToExport(bool SelectedOnly) const {
  if (SelectedOnly) return SelectedNodes();
  std::vector<TKZRNode*> all;
  all.reserve(std::size_t(model_->Count()));
  for (TKZRNode* n = GetFirstItem(); n; n = GetNextItem(n)) all.push_back(n);
  return all;
}

bool TKZRContainer::ExportToXML(const QString& FileName, bool SelectedOnly) {
  // Holds pointers into the model's nodes, so the rows must stay in place until BuildXMLRowset has
  // made its text.
  std::vector<const TKZRNodeData*> rows;
  for (const TKZRNode* n : nodesToExport(SelectedOnly)) rows.push_back(&n->Data);
  platform::SaveNotes notes;
  // On failure the reason is left in lastError_ and no notes are shown; notes concern a file that
  // was saved.
  if (!platform::safeWriteFile(FileName, BuildXMLRowset(rows), &lastError_, &notes)) return false;
  platform::warnSavedFileNotes(FileName, notes);
  return true;
}

QString TKZRContainer::PlaylistTitle(const TKZRNodeData& Data, const QStringList& Parts) {
  // An export names every entry: the parts are read as views of their own characters and
  // of the fields', so that a title costs the one string it is.
  char digits[16];
  const auto last = std::to_chars(digits, digits + sizeof digits, Data.Bitrate).ptr;
  char16_t bitrate[16];
  // to_chars writes no terminating zero, so the length is carried separately. A bitrate of 0 gets
  // length 0 and then counts as an empty field, while 320 gives three characters.
  const qsizetype bitrateSize = Data.Bitrate ? qsizetype(last - digits) : 0;
  std::copy(digits, digits + bitrateSize, bitrate);
  // The search below takes the first word that fits, but no word here begins with another, so
  // their order does not matter. The match is case-sensitive: the "title" inside "Subtitle" is not
  // taken for "Title".
  const std::pair<QLatin1String, QStringView> words[] = {
      {QLatin1String("Album"), Data.Album},
      {QLatin1String("Artist"), Data.Artist},
      {QLatin1String("Title"), Data.Title},
      {QLatin1String("Subtitle"), Data.Subtitle},
      {QLatin1String("Remix"), Data.Remix},
      {QLatin1String("Track"), Data.Track},
      {QLatin1String("Bitrate"), QStringView(bitrate, bitrateSize)},
  };
  // Each part once, its words replaced where they stand by their fields ("Track - Title"
  // gives "06 - Jóga"). A part whose fields are all empty is left out; the text between two
  // words stays only when both have a value, so an empty track gives "Jóga", not " - Jóga".
  struct Token {
    // Text points into the part or into a field of Data and is valid only while those live. Filled
    // is set only for a word that has a value, so plain text never counts as filled.
    QStringView Text;
    bool Word = false;
    bool Filled = false;
  };
  QString title;
  qsizetype room = 0;  // what the title can take at the most
  for (const auto& w : words) room += w.second.size();
  for (const QString& part : Parts) room += part.size();
  title.reserve(room);
  QVarLengthArray<Token, 16> tokens;
  for (const QString& part : Parts) {
    const QStringView whole(part);
    tokens.clear();
    for (qsizetype at = 0; at < whole.size();) {
      const QStringView rest = whole.mid(at);
      const auto word =
          std::find_if(std::begin(words), std::end(words), [&](const auto& w) { return rest.startsWith(w.first); });
      if (word != std::end(words)) {
        // The token carries the field's value in place of the word, while the position moves on by
        // the word's own length.
        tokens.append({word->second, true, !word->second.isEmpty()});
        at += word->first.size();
      } else {
        // Text between words runs on until the next word.
        if (tokens.empty() || tokens.back().Word) tokens.append({whole.mid(at, 0), false, false});
        Token& text = tokens.back();
        // The view grows over the next character of the same part without copying. "Track - Title"
        // becomes three tokens: the track, " - " and the title.
        text.Text = QStringView(text.Text.data(), text.Text.size() + 1);
        ++at;
      }
    }
    const auto filled = [&](qsizetype i) { return i < tokens.size() && tokens[i].Filled; };
    // This also drops a part that holds no field word at all.
    if (std::none_of(tokens.begin(), tokens.end(), [](const Token& t) { return t.Filled; })) continue;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
      // Text at the start or end of a part has a word on one side only and stays once the part has
      // any value: "(Remix)" with the remix "Live" gives "(Live)".
      const bool between = !tokens[i].Word && i > 0 && i + 1 < tokens.size();
      if (tokens[i].Word || !between || (filled(i - 1) && filled(i + 1))) title += tokens[i].Text;
    }
  }
  return title;
}

void TKZRContainer::ExportSelectionToPlaylist(TPlaylistIOClass& Playlist, const QString& Template,
                                              bool SelectedOnly) {
  const QStringList parts = PlaylistTitleParts(Template);
  Playlist.Clear();
  const std::vector<TKZRNode*> nodes = nodesToExport(SelectedOnly);
  Playlist.Entries.reserve(nodes.size());  // a long list's entries in one allocation
  for (TKZRNode* n : nodes) {
    // Kept out of the AddEntry call because C++ leaves the order in which arguments are evaluated
    // open, and the path and length could be read before the row is filled.
    const QString title = ExportTitle(n, parts);  // first: it may fill the row
    Playlist.AddEntry(n->Data.FullPath(), title, n->Data.LengthSeconds);
  }
}

QString TKZRContainer::ExportTitle(TKZRNode* Node, const QStringList& Parts) {
  // Room that TitleFields may use for the fields; it has to live until PlaylistTitle has built its
  // own string, since that works on views.
  std::optional<TKZRNodeData> whole;
  return PlaylistTitle(TitleFields(Node->Data, whole), Parts);
}

// ---- Moving rows

void TKZRContainer::BeginDrag(int StartRow) {
  const auto nodes = SelectedNodes();
  if (nodes.empty()) return;
  dragStartRow_ = StartRow;
  dragFirstRow_ = nodes.front()->Row;
  dragLastRow_ = nodes.back()->Row;
  // How far the grabbed row lies from both ends of the selection. Grabbing row 6 of a selection
  // from 4 to 9 gives a top offset of 2 and a bottom offset of -3.
  dragTopOffset_ = dragStartRow_ - dragFirstRow_;
  dragBottomOffset_ = dragStartRow_ - dragLastRow_;
}

// The whole selection must fit in the list, not just the grabbed row. In that example with 12
// rows, a drop at 3 puts the top at 1 and passes, one at 1 would put it at -1; a drop at 8 puts
// the bottom at 11 and passes, one at 9 would need row 12.
bool TKZRContainer::CanDropAt(int Row) const {
  if (Row < 0 || dragStartRow_ < 0 || Row == dragStartRow_) return false;
  if (Row < dragStartRow_) return Row - dragTopOffset_ >= 0;
  return Row - dragBottomOffset_ <= model_->Count() - 1;
}

void TKZRContainer::DropAt(int Row) {
  if (!CanDropAt(Row)) return;
  // Either branch passes the new row of the first selected row: dropping at 3 gives 3 - 2 = 1,
  // dropping at 8 gives 4 + 2 = 6.
  if (Row < dragStartRow_)
    MoveSelection(Row - dragTopOffset_);
  else
    MoveSelection(dragFirstRow_ + (Row - dragStartRow_));
}

bool TKZRContainer::MoveSelectionBy(int Delta) {
  TKZRNode* First = GetFirstSelected();
  // These tests only ask whether the selection already touches the edge; a longer step is checked
  // row by row in MoveSelection. A Delta of 0 moves nothing but still scrolls and returns true.
  if (!First || (Delta < 0 && !CanMoveUp()) || (Delta > 0 && !CanMoveDown())) return false;
  MoveSelection(First->Row + Delta);
  ScrollToSelected();
  return true;
}

bool TKZRContainer::CanMoveUp() const { return GetSelectedCount() > 0 && !selection_->isRowSelected(0); }

bool TKZRContainer::CanMoveDown() const {
  return GetSelectedCount() > 0 && !selection_->isRowSelected(GetCount() - 1);
}

void TKZRContainer::MoveSelection(int Row) {
  const auto selected = SelectedNodes();
  if (selected.empty()) return;
  qCDebug(lcDiagnostics) << "move" << "fstart: " << dragStartRow_ << "count: " << selected.size() << "DyT: " << dragTopOffset_
           << "DyB: " << dragBottomOffset_;
  // Row is the new place of the first selected row; the others move by the same distance, so gaps
  // between selected rows are kept.
  const int distance = Row - selected.front()->Row;
  if (distance == 0) return;
  // Each position of order holds the present number of the row that will stand there. Nodes keep
  // their old Row until Reorder, so positionOf has to find where a row has got to.
  std::vector<int> order(std::size_t(model_->Count()));
  for (int i = 0; i < model_->Count(); ++i) order[std::size_t(i)] = i;
  auto moveTo = [&](int from, int to) {
    const int row = order[std::size_t(from)];
    // Erased first, so the insertion index counts in the shortened list and the row ends exactly
    // at to, whether it moves up or down.
    order.erase(order.begin() + from);
    order.insert(order.begin() + to, row);
  };
  auto positionOf = [&](int row) { return int(std::find(order.begin(), order.end(), row) - order.begin()); };
  if (distance < 0) {
    for (const TKZRNode* n : selected) {
      const int p = positionOf(n->Row);
      if (p + distance >= 0) moveTo(p, p + distance);
    }
  } else {
    // Downwards the last row goes first, so that no selected row is pushed back by one moved after
    // it. With rows 1 and 2 of 5 moving by 2, the order becomes 0,1,3,4,2 and then 0,3,4,1,2;
    // starting from the top would leave them at 2 and 3 instead of 3 and 4.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
      const int p = positionOf((*it)->Row);
      if (p + distance <= model_->Count() - 1) moveTo(p, p + distance);
    }
  }
  model_->Reorder(order);
}
