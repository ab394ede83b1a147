#include "library/KZRDBEContainer.h"

#include <QFileInfo>
#include <QHash>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "core/RemovableRoots.h"
#include "core/TrackRecord.h"
#include "platform/cd_toc.h"
#include "library/RowTextCache.h"
#include "platform/database.h"
#include "tags/LibraryHelpers.h"
#include "tags/MP3Object.h"
#include "tags/genre_class.h"

namespace {

// While another thread reads a list's rows, the window's thread looks whether it is done,
// and asks whether to go on, once per this many milliseconds.
constexpr int kReadWaitMs = 5;

// Columns of the standard result row, by position.
enum Col {
  CLibrary, CVolume, CPath, CFileName, CArtist, CTitle, CSubtitle, CAlbum, CRemix, CRecYear, CSongLength, CFileSize,
  CBPM, CGenre, CTags, CTrack, CCD, CVbrCbr, CBitrate, CFrequency, CTempo, CMood, CPreference, CSituation,
  CFeaturedArtist, CArtistSort, CTitleSort, CAlbumSort, CItemType, CComment, CComposer, CCopyright, CEncodedBy,
  CMedia, CProduced, CPublisher, CRelYear, CSoftware, CLyricist, CSetSubtitle, CLang, COrgArtist, COrgTitle,
  COrgLyricist, COrgYear, CPics, CID, CRating, CBand, CConductor, CFileTimestamp, CAliasID, CMixmaster
};

// The entry columns of tblMix, in the order both mix queries return them.
const QString kEntryColumns = QStringLiteral(
    "tblMix.mix_id, tblMix.artist, tblMix.title, tblMix.remix, tblMix.featured_artist, tblMix.subtitle, tblMix.cd, "
    "tblMix.rel_year, tblMix.bpm, tblMix.songlength, tblMix.genre, tblMix.mood, tblMix.preference, "
    "tblMix.situation, tblMix.tempo, tblMix.lyricist, tblMix.composer, tblMix.band_orch, tblMix.conductor, "
    "tblMix.track");

const QString kMixQuery = QStringLiteral("SELECT ") + kEntryColumns +
                          QStringLiteral(" FROM tblMix INNER JOIN tblDetail_mix ON tblMix.mix_id = "
                                         "tblDetail_mix.mix_id WHERE tblDetail_mix.detail_id = ? ORDER BY "
                                         "tblMix.mix_id");

// Where the track of a mix entry search row lives, after the entry columns.
enum SearchCol { SLibrary = 20, SVolume, SPath, SFileName, SAlbum, STrackID };

// The tblMix columns that begin both the mix query and the mix entry search row.
void FillEntryColumns(TKZRNodeData& d, const platform::RowSet& r) {
  d.TagsRead = true;
  d.ID = int(r.integer(0));
  d.Artist = r.text(1);
  d.Title = r.text(2);
  d.Remix = r.text(3);
  d.FeaturedArtist = r.text(4);
  d.Subtitle = r.text(5);
  d.CD = r.text(6);
  d.ReleaseYear = int(r.integer(7));
  d.BPM = r.text(8);
  d.LengthSeconds = int(r.integer(9));
  d.LengthText = TKZRContainer::SecondsToText(d.LengthSeconds, false);
  d.Genre = r.text(10);
  d.Mood = r.text(11);
  d.Preference = r.text(12);
  d.Situation = r.text(13);
  d.Tempo = r.text(14);
  d.Lyricist = r.text(15);
  d.Composer = r.text(16);
  d.Band = r.text(17);
  d.Conductor = r.text(18);
  d.Track = r.text(19);
  d.ArtistSortOrder = d.Artist;
  d.TitleSortOrder = d.Title;
  d.HasMixTag = true;
  d.RowKind = 1;
}

// The folder of a row, with its trailing separator; none when the row has none.
QString FolderOf(const QString& Path) { return Path.isEmpty() ? QString() : FolderWithSlash(Path); }

// The name of a media-type code of a row.
QString MediaName(const QString& Code) {
  static const TMediaObject media;
  return media.CodeToName(Code);
}

}  // namespace

const QString& TKZRDBEContainer::TRowReading::LengthText(int Seconds) {
  auto found = Lengths.find(Seconds);
  if (found == Lengths.end()) found = Lengths.insert(Seconds, SecondsToText(Seconds, false));
  return *found;
}

void TKZRDBEContainer::TRowReading::FileDateText(const QString& Mask, qint64 Dos, QString& Text) {
  QDate day;
  QTime time;
  if (!DosDateTimeFields(Dos, day, time)) return;
  const qint64 key = Dos >> 16;
  auto steady = SteadyDays.find(key);
  if (steady == SteadyDays.end()) {
    const QTime last(23, 59, 59);
    steady = SteadyDays.insert(key, QDateTime(day.addDays(-1), last).offsetFromUtc() ==
                                        QDateTime(day, last).offsetFromUtc());
  }
  if (*steady)
    FileDateToText(Mask, day, time, Text);
  else
    FileDateToText(Mask, DosDateTimeToDateTime(Dos), Text);
}

TKZRDBEContainer::TKZRDBEContainer(TViewBaseFrame* Frame, QTreeView* Tree, const QString& ViewKey, bool Underline,
                                   bool Italic, QObject* Parent)
    : TKZRContainer(Frame, Tree, ViewKey, Underline, Italic, Parent) {
  model_->ListKind = TKZRListKind::Library;
  ClearCurrent();
  connect(model_, &TKZRListModel::ChildrenWanted, this, [this](TKZRNode* Node) {
    if (Database) LoadSubTracks(*Database, Node, Node->Data.ID);
  });
}

TKZRDBEContainer::~TKZRDBEContainer() = default;

QString TKZRDBEContainer::StandardRowQuery() {
  return QStringLiteral(
      "SELECT tblCollections.DisplayName AS Collection, tblAliases.DisplayName AS Alias, tblDetail.path, "
      "tblDetail.filename, tblDetail.artist, tblDetail.title, tblDetail.subtitle, tblDetail.album, tblDetail.remix, "
      "tblDetail.recyear, tblDetail.songlength, tblDetail.filesize, tblDetail.bpm, tblDetail.genre, tblDetail.tags, "
      "tblDetail.track, tblDetail.cd, tblDetail.vbr_cbr, tblDetail.bitrate, tblDetail.frequency, tblDetail.tempo, "
      "tblDetail.mood, tblDetail.preference, tblDetail.situation, tblDetail.featured_artist, "
      "tblDetail.artistsortorder, tblDetail.titlesortorder, tblDetail.albumsortorder, tblDetail.ItemType, "
      "tblDetail.comment, tblDetail.composer, tblDetail.copyright, tblDetail.encoded_by, tblDetail.media, "
      "tblDetail.produced, tblDetail.publisher, tblDetail.relyear, tblDetail.software_settings, tblDetail.lyricist, "
      "tblDetail.set_subtitle, tblDetail.lang, tblDetail.org_artist, tblDetail.org_title, tblDetail.org_lyricist, "
      "tblDetail.orgyear, tblDetail.pics, tblDetail.id, tblDetail.rating, tblDetail.band_orch, tblDetail.conductor, "
      "tblDetail.file_timestamp, tblDetail.alias_id, tblDetail.mixmaster FROM (tblCollections INNER JOIN tblAliases "
      "ON tblCollections.collection_id = tblAliases.collection_id) INNER JOIN tblDetail ON tblAliases.alias_id = "
      "tblDetail.alias_id");
}

QString TKZRDBEContainer::SubTrackSearchQuery() {
  return QStringLiteral("SELECT ") + kEntryColumns + QStringLiteral(
      ", tblCollections.DisplayName AS Collection, tblAliases.DisplayName AS Alias, "
      "tblDetail.path, tblDetail.filename, tblDetail.album, tblDetail.id FROM ((tblMix INNER JOIN tblDetail_mix ON tblMix.mix_id = "
      "tblDetail_mix.mix_id) INNER JOIN tblDetail ON tblDetail_mix.detail_id = tblDetail.id) INNER JOIN (tblAliases "
      "INNER JOIN tblCollections ON tblAliases.collection_id = tblCollections.collection_id) ON tblDetail.alias_id = "
      "tblAliases.alias_id");
}

void TKZRDBEContainer::ForgetMedia() {
  cdReady_.clear();
  folders_.clear();
  lastFolder_ = {};
  lastFiles_ = nullptr;
}

void TKZRDBEContainer::CountFolders(const std::vector<std::unique_ptr<TKZRNode>>& Nodes) {
  // The rows of a folder mostly come one after another and share its text.
  QString last;
  int run = 0;
  for (const std::unique_ptr<TKZRNode>& node : Nodes) {
    // Only rows of files are looked for in their folder.
    const quint8 type = node->Data.ItemType;
    if (type != 0 && type != 5 && type != 6) continue;
    const QString& path = node->Data.Path;
    if (path.constData() == last.constData() && path.size() == last.size()) {
      ++run;
      continue;
    }
    if (run) folders_[last].Rows += run;
    last = path;
    run = 1;
  }
  if (run) folders_[last].Rows += run;
  lastFiles_ = nullptr;  // the table has grown
}

void TKZRDBEContainer::LookAtFolder(const QString& Folder, TFolderFiles& Files, const TRemovableRoots& Removable) {
  Files.State = TFolderFiles::LookAtEach;
  if (Removable.IsUnmounted(Folder)) {
    Files.State = TFolderFiles::Gone;
    return;
  }
  // One file is looked at for less than a listing costs; a folder far larger than the rows
  // that want it is listed only in part, so that the listing never costs much more.
  if (Files.Rows < 2) return;
  platform::FolderListing listing = platform::listFolder(Folder, 16 * qsizetype(Files.Rows) + 64);
  switch (listing.state) {
    case platform::FolderListing::State::Missing: Files.State = TFolderFiles::Gone; break;
    case platform::FolderListing::State::Listed:
      Files.State = TFolderFiles::Listed;
      Files.Complete = listing.complete;
      Files.Entries = std::move(listing.entries);
      break;
    case platform::FolderListing::State::Unlisted: break;
  }
}

bool TKZRDBEContainer::IsAvailable(const TKZRNodeData& Data, const TRemovableRoots& Removable) {
  // Files of every kind are looked for, Ogg Vorbis files too; other item types count as there.
  if (Data.ItemType != 0 && Data.ItemType != 3 && Data.ItemType != 5 && Data.ItemType != 6) return true;
  const QString& path = Data.Path;
  if (path.isEmpty()) return false;
  if (Data.ItemType == 3) {
    // A CD track's folder is the drive followed by ":"; the drive is asked once per load.
    QString device = path;
    while (device.endsWith(u'/') || device.endsWith(u':')) device.chop(1);
    auto found = cdReady_.find(device);
    if (found == cdReady_.end()) {
      const std::unique_ptr<platform::CdToc> toc = platform::openCdToc(device);
      found = cdReady_.insert(device, toc && toc->isOpen());
    }
    return *found;
  }
  // The rows of a folder are many (an album's, a volume's) and mostly come one after
  // another, sharing its text: whether its medium is mounted and whether it is there is
  // asked once, and its files are found in one listing of it rather than looked for one by
  // one.
  if (!lastFiles_ || path.constData() != lastFolder_.constData() || path.size() != lastFolder_.size()) {
    auto found = folders_.find(path);
    if (found == folders_.end()) found = folders_.insert(path, TFolderFiles());
    lastFolder_ = path;
    lastFiles_ = &*found;  // until the next folder is added
  }
  TFolderFiles* folder = lastFiles_;
  if (folder->State == TFolderFiles::New) LookAtFolder(path, *folder, Removable);
  // Looked at itself: a file of a folder that was not listed, one the listing may have
  // missed, a link, or an entry whose kind the listing does not tell.
  bool lookAtFile = false;
  bool there = false;
  switch (folder->State) {
    case TFolderFiles::Listed: {
      // A name that holds a folder of its own is never an entry of the listing.
      const auto entry = folder->Entries.constFind(Data.FileName);
      const bool found = entry != folder->Entries.constEnd();
      there = found && *entry == platform::EntryKind::File;
      lookAtFile = found ? *entry == platform::EntryKind::Unknown
                         : !folder->Complete || Data.FileName.contains(u'/');
      break;
    }
    case TFolderFiles::New:
    case TFolderFiles::LookAtEach: lookAtFile = true; break;
    case TFolderFiles::Gone: break;
  }
  if (lookAtFile) there = QFileInfo(Data.FullPath()).isFile();
  // The listing goes with the folder's last row.
  if (folder->Rows > 0 && --folder->Rows == 0) folder->Entries = {};
  return there;
}

void TKZRDBEContainer::FillNodeFromRow(TKZRNodeData& d, const platform::RowSet& r, TRowReading& Reading) {
  TRowTextCache& t = Reading.Texts;
  d.TagsRead = true;  // the from-database mark: the row is complete as it stands
  d.Library = t.Text(r, CLibrary);
  d.Volume = t.Text(r, CVolume);
  d.Path = t.Text(r, CPath, FolderOf);
  d.FileName = t.Text(r, CFileName);
  d.Artist = t.Text(r, CArtist);
  d.Title = t.Text(r, CTitle);
  d.Subtitle = t.Text(r, CSubtitle);
  d.Album = t.Text(r, CAlbum);
  d.Remix = t.Text(r, CRemix);
  d.RecordingYear = int(r.integer(CRecYear));
  d.LengthSeconds = int(r.integer(CSongLength));
  d.LengthText = Reading.LengthText(d.LengthSeconds);
  d.FileSize = r.integer(CFileSize);
  d.BPM = t.Text(r, CBPM);
  d.Genre = t.Text(r, CGenre);
  d.TagKinds = quint8(r.integer(CTags));
  d.Track = t.Text(r, CTrack);
  d.CD = t.Text(r, CCD);
  d.EncodingType = quint8(r.integer(CVbrCbr));
  d.Bitrate = int(r.integer(CBitrate));
  d.Frequency = int(r.integer(CFrequency));
  d.Tempo = t.Text(r, CTempo);
  d.Mood = t.Text(r, CMood);
  d.Preference = t.Text(r, CPreference);
  d.Situation = t.Text(r, CSituation);
  d.FeaturedArtist = t.Text(r, CFeaturedArtist);
  d.ArtistSortOrder = t.Text(r, CArtistSort);
  d.TitleSortOrder = t.Text(r, CTitleSort);
  d.AlbumSortOrder = t.Text(r, CAlbumSort);
  d.ItemType = quint8(r.integer(CItemType));
  d.Comment = t.Text(r, CComment);
  d.Composer = t.Text(r, CComposer);
  d.Copyright = t.Text(r, CCopyright);
  d.EncodedBy = t.Text(r, CEncodedBy);
  d.Media = t.Text(r, CMedia, MediaName);
  d.Produced = t.Text(r, CProduced);
  d.Publisher = t.Text(r, CPublisher);
  d.ReleaseYear = int(r.integer(CRelYear));
  d.SoftwareSettings = t.Text(r, CSoftware);
  d.Lyricist = t.Text(r, CLyricist);
  d.SetSubtitle = t.Text(r, CSetSubtitle);
  d.Language = t.Text(r, CLang);
  d.OriginalArtist = t.Text(r, COrgArtist);
  d.OriginalTitle = t.Text(r, COrgTitle);
  d.OriginalLyricist = t.Text(r, COrgLyricist);
  d.OriginalYear = int(r.integer(COrgYear));
  d.PictureCount = int(r.integer(CPics));
  d.ID = int(r.integer(CID));
  d.Rating = quint8(r.integer(CRating));
  d.Band = t.Text(r, CBand);
  d.Conductor = t.Text(r, CConductor);
  d.FileDate = r.integer(CFileTimestamp);
  Reading.FileDateText(Reading.DateMask, d.FileDate, d.FileDateText);
  d.LibraryRef = int(r.integer(CAliasID));
  d.HasMixTag = r.integer(CMixmaster) == 1;
  d.RowKind = 0;
  d.FileKind = d.ItemType == 5 ? TMP3Object::KindMusepack : d.ItemType == 6 ? TMP3Object::KindOggVorbis
                                                                              : TMP3Object::KindMPEG;
}

void TKZRDBEContainer::FillSubTrackSearchNode(TKZRNodeData& d, const platform::RowSet& r) {
  d = TKZRNodeData();
  FillEntryColumns(d, r);
  d.Library = r.text(SLibrary);
  d.Volume = r.text(SVolume);
  d.Album = r.text(SAlbum);
  d.Path = r.text(SPath).isEmpty() ? QString() : FolderWithSlash(r.text(SPath));
  d.FileName = r.text(SFileName);
  // The row stands for its track in every database command, never for the mix entry.
  d.ID = int(r.integer(STrackID));
}

namespace {
std::function<void(TKZRDBEContainer::ReadStep, const std::function<bool()>&)>& readStepHook() {
  static std::function<void(TKZRDBEContainer::ReadStep, const std::function<bool()>&)> hook;
  return hook;
}
}  // namespace

void TKZRDBEContainer::SetReadStepHookForTests(
    std::function<void(ReadStep Step, const std::function<bool()>& Cancelled)> Hook) {
  readStepHook() = std::move(Hook);
}

bool TKZRDBEContainer::ReadRows(platform::Connection& Db, const QString& Query, const QVariantList& Values,
                                bool SearchRows, const std::function<bool()>& QueryCancel,
                                std::vector<std::unique_ptr<TKZRNode>>& Nodes) {
  TRowReading reading;
  reading.DateMask = dateMask_;
  // False when Stop said so, asked once per CancelEveryRows rows. At names the steps of
  // the reading to the test seam.
  const auto readAll = [&](platform::Connection& From, const std::function<bool()>& Stop,
                           const std::function<void(ReadStep)>& At) {
    At(ReadStep::Start);
    // A list's rows are read once; a search reads the search text of every track.
    const platform::OnePassRead scan(From);
    platform::RowSet rows = From.prepare(Query).bindList(Values).query();
    for (;;) {
      At(ReadStep::Row);
      if (!rows.next()) break;
      if (Stop && Nodes.size() % CancelEveryRows == CancelEveryRows - 1 && Stop()) return false;
      auto node = std::make_unique<TKZRNode>();
      if (SearchRows) {
        FillSubTrackSearchNode(node->Data, rows);
      } else {
        FillNodeFromRow(node->Data, rows, reading);
        node->CanExpand = node->Data.HasMixTag;
      }
      Nodes.push_back(std::move(node));
    }
    At(ReadStep::End);
    return true;
  };
  // Reading the rows is most of a long list's load: the window's thread only waits for it
  // where another connection can read them, and no one waits where nobody asks.
  std::optional<platform::Connection> reader = QueryCancel ? Db.openReader() : std::nullopt;
  if (!reader) return readAll(Db, QueryCancel, [](ReadStep) {});

  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
  // Raised by a cancel. Every statement of the reader looks at it, also one that starts
  // after the cancel (an interrupt alone reaches only the step running at that moment).
  std::atomic<bool> stop{false};
  reader->stopWhen(&stop);
  const std::function<bool()> stopped = [&] { return stop.load(); };
  const auto at = [&](ReadStep Step) {
    if (readStepHook()) readStepHook()(Step, stopped);
  };
  bool complete = false;
  std::exception_ptr failure;
  std::thread thread([&] {
    try {
      complete = readAll(*reader, stopped, at);
    } catch (...) {
      // A read stopped half-way (SQLite interrupted) is a cancel, not a failure.
      if (!stop) failure = std::current_exception();
    }
    const std::lock_guard<std::mutex> hold(lock);
    done = true;
    finished.notify_one();
  });
  // Stops the reading, also in the middle of a step of SQLite's (a sort, a search over
  // every track), so that a cancel never waits for the rest of it. The flag goes up last:
  // whoever sees it knows the running step was interrupted too.
  const auto stopReading = [&] {
    reader->interrupt();
    stop = true;
  };
  // The thread ends before anything it uses goes, however this ends.
  struct Join {
    std::thread& Thread;
    const std::function<void()> Stop;
    ~Join() {
      if (!Thread.joinable()) return;
      Stop();
      Thread.join();
    }
  } join{thread, stopReading};
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(lock);
      if (finished.wait_for(hold, std::chrono::milliseconds(kReadWaitMs), [&] { return done; })) break;
    }
    if (QueryCancel()) {
      stopReading();
      break;
    }
  }
  thread.join();
  reader->stopWhen(nullptr);
  if (failure) std::rethrow_exception(failure);
  return complete && !stop;
}

bool TKZRDBEContainer::Load(platform::Connection& Db, const QString& Query, const QVariantList& Values,
                            const QString& RemovableDrives, bool WithProgress, bool SearchRows) {
  SetBusy(true);
  ForgetMedia();
  // However the load ends (cancelled, a database error), the list is no longer busy and
  // forgets the media and folders it looked at.
  struct Done {
    TKZRDBEContainer* List;
    ~Done() {
      List->ForgetMedia();
      List->SetBusy(false);
    }
  } done{this};
  // Search rows add to what the caller left in the list and need no mount table.
  const TRemovableRoots removable(RemovableDrives, SearchRows ? QStringList()
                                                   : MountPoints ? MountPoints()
                                                                 : ReadMountPoints());
  ClearCurrent();
  if (!SearchRows) Clear();
  // The rows are read in one pass, and only then are their files looked for, with the
  // progress: the count the progress needs comes from the rows read, not from a second
  // run of the query (a search over every track would take twice as long), and looking
  // for the files is what takes time in a long list. A long read can still be cancelled.
  std::vector<std::unique_ptr<TKZRNode>> nodes;
  const auto cancelled = [&] {
    model_->Discard(std::move(nodes));
    Clear();
    return false;
  };
  if (!ReadRows(Db, Query, Values, SearchRows, WithProgress ? OnQueryCancel : nullptr, nodes)) return cancelled();
  if (!SearchRows) CountFolders(nodes);
  if (WithProgress && OnStartProgress) OnStartProgress(int(nodes.size()), ProgressStep, QStringLiteral("Item %d of %d"));
  int n = 0;
  for (const std::unique_ptr<TKZRNode>& node : nodes) {
    TKZRNodeData& d = node->Data;
    // A mix entry is there when the track it belongs to is.
    d.Available = SearchRows ? !d.Path.isEmpty() && QFileInfo(d.FullPath()).isFile() : IsAvailable(d, removable);
    ++n;
    if (!WithProgress) continue;
    if (OnProgress && (n == 1 || n % 64 == 63)) OnProgress(n, d.FileName);
    if (OnQueryCancel && OnQueryCancel()) return cancelled();
  }
  model_->Append(std::move(nodes));
  if (model_->SortColumn() >= 0) {
    SetRestoringSort(true);
    RestoreSort();
    SetRestoringSort(false);
  }
  return true;
}

bool TKZRDBEContainer::LoadRows(platform::Connection& Db, const QString& Query, const QVariantList& Values,
                                const QString& RemovableDrives) {
  return Load(Db, Query, Values, RemovableDrives, true, false);
}

bool TKZRDBEContainer::LoadRowsQuietly(platform::Connection& Db, const QString& Query, const QVariantList& Values,
                                       const QString& RemovableDrives) {
  Load(Db, Query, Values, RemovableDrives, false, false);
  return true;
}

bool TKZRDBEContainer::LoadSubTrackSearchRows(platform::Connection& Db, const QString& Query,
                                              const QVariantList& Values, const QString& RemovableDrives) {
  return Load(Db, Query, Values, RemovableDrives, true, true);
}

void TKZRDBEContainer::LoadSubTracks(platform::Connection& Db, TKZRNode* ParentNode, qint64 DetailID) {
  if (!ParentNode) return;
  const TKZRNodeData& parent = ParentNode->Data;
  std::vector<std::unique_ptr<TKZRNode>> children;
  platform::RowSet r = Db.query(kMixQuery, {DetailID});
  while (r.next()) {
    auto child = std::make_unique<TKZRNode>();
    TKZRNodeData& d = child->Data;
    FillEntryColumns(d, r);
    d.Available = parent.Available;
    d.LibraryRef = parent.LibraryRef;
    d.Album = parent.Album;
    d.ItemType = parent.ItemType;
    d.Library = parent.Library;
    d.Volume = parent.Volume;
    d.Frequency = parent.Frequency;
    d.EncodedBy = parent.EncodedBy;
    children.push_back(std::move(child));
  }
  model_->SetChildren(ParentNode, std::move(children));
}

bool TKZRDBEContainer::RefreshSelectedItems(platform::Connection& Db, const QString& Query, const QVariantList& Values,
                                            const QString& RemovableDrives) {
  ForgetMedia();
  const TRemovableRoots removable(RemovableDrives, MountPoints ? MountPoints() : ReadMountPoints());
  const std::vector<TKZRNode*> selected = SelectedNodes();
  QHash<int, TKZRNode*> byID;
  for (TKZRNode* node : selected) byID.insert(node->Data.ID, node);
  TRowReading reading;
  reading.DateMask = dateMask_;
  platform::RowSet rows = Db.prepare(Query).bindList(Values).query();
  while (rows.next()) {
    TKZRNode* node = byID.take(int(rows.integer(CID)));
    if (!node) continue;
    node->Data = TKZRNodeData();
    FillNodeFromRow(node->Data, rows, reading);
    node->Data.Available = IsAvailable(node->Data, removable);
    node->CanExpand = node->Data.HasMixTag;
    InvalidateItem(node);
  }
  ForgetMedia();
  std::vector<TKZRNode*> gone(byID.begin(), byID.end());
  if (gone.empty()) return false;
  model_->Remove(gone);
  return true;
}

void TKZRDBEContainer::UpdateSelectedTagMasks(platform::Connection& Db) {
  for (TKZRNode* node : SelectedNodes()) {
    if (!QFileInfo(node->Data.FullPath()).isFile()) continue;
    if (!updateTagMask(Db, node)) {
      // Not written as "no tags": the mask waits for the file.
      maskWanted_.insert(node->Data.ID);
      ShowHeldFile(node);
    }
    InvalidateItem(node);
  }
}

bool TKZRDBEContainer::updateTagMask(platform::Connection& Db, TKZRNode* Node) {
  bool held = false;
  const quint8 tags = TMP3Object::DetectTags(Node->Data.FullPath(), &held);
  if (held) return false;
  Db.execute(QStringLiteral("UPDATE tblDetail SET tags = ? WHERE id = ?"), {int(tags), Node->Data.ID});
  Node->Data.TagKinds = tags;
  return true;
}

void TKZRDBEContainer::ReadHeldRow(TKZRNode* Node) {
  // The row's columns are the record's: only the mark goes, and what waited for the file.
  Node->Data.Held = false;
  const QString file = Node->Data.FullPath();
  if (maskWanted_.contains(Node->Data.ID) && Database && QFileInfo(file).isFile()) {
    try {
      if (!updateTagMask(*Database, Node)) {
        ShowHeldFile(Node);  // taken again meanwhile
        return;
      }
    } catch (const platform::DatabaseError&) {
      // The record keeps its mask, as when the library cannot be written at all.
    }
  }
  maskWanted_.remove(Node->Data.ID);
  InvalidateItem(Node);
  emit HeldFileLetGo(file);
}

void TKZRDBEContainer::SetFolderAndTest(TKZRNodeData& Data, const QString& Folder, const QString& FileName) {
  Data.Path = FolderWithSlash(Folder);
  Data.FileName = FileName;
  Data.Available = QFileInfo(Data.FullPath()).isFile();
}

void TKZRDBEContainer::RemapSelectedPaths(const QString& NewFolder) {
  for (TKZRNode* node : SelectedNodes()) {
    SetFolderAndTest(node->Data, NewFolder, node->Data.FileName);
    InvalidateItem(node);
  }
}

void TKZRDBEContainer::SetFocusedFileName(const QString& FullPath) {
  TKZRNode* node = GetFirstSelected();
  if (!node) return;
  const QFileInfo info(FullPath);
  SetFolderAndTest(node->Data, info.absolutePath(), info.fileName());
  InvalidateItem(node);
}
