/*
 * Keeps a run of tag edits away from the audio files until they are committed. LoadPage reads a
 * page from the audio file and records that file's state; SavePage writes the page to a cache file
 * and marks the index modified; Commit later hands the cache and the recorded state to the tag
 * writer. Written_ ties these together: it decides whether a cache belongs to this run, and which
 * files DeleteCacheFiles removes.
 */
#include "explorer/Lyrics3EditSession.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include "core/CacheHandler.h"
#include "tags/AbstractAudioType.h"
#include "tags/MP3Object.h"
#include "tags/lyrics3_class.h"

namespace {

const QString kImageSeparator = QStringLiteral("||");

// The CRLF alternative comes first, so "a\r\nb" gives two lines rather than three with an empty
// one between. Empty text gives no lines, where split would give one empty line.
QStringList splitAtLineBreaks(const QString& Text) {
  if (Text.isEmpty()) return {};
  return Text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
}

void setIfEmpty(QString& Field, const QString& Value) {
  if (Field.isEmpty()) Field = Value;
}

}  // namespace

QString TLyrics3Image::Line() const { return File + kImageSeparator + Description + kImageSeparator + TimeStamp; }

// "02:15" becomes "[02:15]"; a lone colon, with no digits around it, counts as blank.
QString ImageTimeStampFromMask(const QString& Mask) {
  const QString Text = Mask.trimmed();
  if (Text.isEmpty() || Text == QStringLiteral("00:00") || Text == QStringLiteral(":")) return {};
  return u'[' + Text + u']';
}

TLyrics3EditSession::TLyrics3EditSession(const QString& CacheFolder)
    : RunName_(QUuid::createUuid().toString(QUuid::Id128).toUpper()) {
  SetCacheFolder(CacheFolder);
}

TLyrics3EditSession::~TLyrics3EditSession() = default;

// An empty folder stays empty, as adding the slash would point at the root directory. Change the
// folder only before pages are saved: Written_ holds full paths, and a cache under the old folder
// would no longer be matched.
void TLyrics3EditSession::SetCacheFolder(const QString& Folder) {
  CacheFolder_ = Folder;
  if (!CacheFolder_.isEmpty() && !CacheFolder_.endsWith(u'/')) CacheFolder_ += u'/';
}

bool TLyrics3EditSession::AddFile(const QString& Name) {
  if (TMP3Object::FileKindOf(Name) == TMP3Object::KindOggVorbis) return false;
  Files_.Add(Name, Files_.GetCount());
  return true;
}

// The index is padded to five digits, so index 3 ends in "00003.L3".
QString TLyrics3EditSession::CacheFileName(int Index) const {
  return CacheFolder_ + u'~' + RunName_ + QStringLiteral("%1.L3").arg(Index, 5, 10, QChar(u'0'));
}

TLyrics3Page TLyrics3EditSession::LoadPage(int Index) {
  TLyrics3Page Page;
  TMP3Object File;
  const QString Cache = CacheFileName(Index);
  // Both tests are needed: Written_ gets its entry before the save, so a listed cache may not
  // exist.
  if (Written_.contains(Cache) && QFileInfo::exists(Cache)) {
    File.LoadFromFile(Cache, false, false, true, false);
    TMP3Object Stream;
    if (Stream.LoadStreamInfo(FileName(Index)) && Stream.StreamReader)
      Page.LengthSeconds = int(Stream.StreamReader->GetDuration());
  } else {
    // The commit writes the page only into the file as shown now (its tags' bytes kept, so
    // that a rename or new permissions meanwhile are no change).
    File.SnapshotBytes = true;
    File.LoadFromFile(FileName(Index), false, false, true, true);
    if (File.StreamReader) Page.LengthSeconds = int(File.StreamReader->GetDuration());
    // Recorded only on this path, so rereading the page from its cache keeps the state the edits
    // started from.
    Files_.SetLoaded(Index, File.LoadedFile);
  }
  Page.Title = File.GetLyrics3Title();
  Page.Artist = File.GetLyrics3Artist();
  Page.Album = File.GetLyrics3Album();
  Page.Author = File.GetLyrics3Author();
  Page.LyricsLines = File.Lyrics3Tag->LyricsLines;
  Page.InfoLines = File.Lyrics3Tag->InfoLines;
  for (int i = 0; i < File.GetLyrics3ImageCount(); ++i)
    Page.Images.push_back(
        {File.GetLyrics3ImageFile(i), File.GetLyrics3ImageDescription(i), File.GetLyrics3ImageTimeStamp(i)});
  return Page;
}

// Starts from an empty object, so the cache holds just what Page carries.
bool TLyrics3EditSession::SavePage(int Index, const TLyrics3Page& Page) {
  if (Index < 0 || Index >= Count()) return false;
  TMP3Object File;
  File.SetLyrics3Title(Page.Title);
  File.SetLyrics3Artist(Page.Artist);
  File.SetLyrics3Album(Page.Album);
  File.SetLyrics3Author(Page.Author);
  File.Lyrics3Tag->LyricsLines = Page.LyricsLines;
  File.Lyrics3Tag->InfoLines = Page.InfoLines;
  // The indication field tells readers whether the lyrics carry time stamps.
  static const QRegularExpression Stamp(QStringLiteral("\\[\\d\\d:\\d\\d(:\\d\\d)?\\]"));
  // One matching line is enough: "[01:23]" or "[01:23:45]" anywhere in it counts, "[1:23]" does
  // not.
  File.Lyrics3Tag->TimeStamps = !Page.LyricsLines.filter(Stamp).isEmpty();
  for (const TLyrics3Image& Image : Page.Images) File.AddLyrics3Image(Image.Line());
  const QString Cache = CacheFileName(Index);
  // Listed before the write, so that whatever a failed save leaves behind is still cleaned up.
  if (!Written_.contains(Cache)) Written_ << Cache;
  if (!File.SaveLyrics3(Cache)) return false;
  Files_.SetModified(Index, true);
  return true;
}

void TLyrics3EditSession::CopyFromID3(int Index, TLyrics3Page& Page) const {
  TMP3Object File;
  if (!File.LoadFromFile(FileName(Index), true, true, false, false)) return;
  setIfEmpty(Page.Title, File.GetUnifiedTitle());
  setIfEmpty(Page.Album, File.GetUnifiedAlbum());
  setIfEmpty(Page.Artist, File.GetUnifiedArtist());
  setIfEmpty(Page.Author, File.GetLyricist());
  if (Page.LyricsLines.isEmpty() && File.GetLyricsCount() > 0) Page.LyricsLines = splitAtLineBreaks(File.GetLyricsText(0));
}

bool TLyrics3EditSession::HasModifiedFiles() const {
  for (int i = 0; i < Count(); ++i)
    if (GetModified(i)) return true;
  return false;
}

QStringList TLyrics3EditSession::Commit(const std::function<void(int Index, const QString& FileName)>& Progress,
                                        TCacheHandler* Access) {
  QStringList Failed;
  for (int i = 0; i < Count(); ++i) {
    const QString Cache = CacheFileName(i);
    // The modified mark alone does not prove a cache exists, since SetModified can set it without
    // a save.
    if (GetModified(i) && Written_.contains(Cache) && QFileInfo::exists(Cache)) {
      TMP3Object File;
      const platform::FileSnapshot& Loaded = Files_.GetLoaded(i);
      if ((Access && !Access->AccessForWriteOrTell(FileName(i))) ||
          !File.WriteCachedLyrics3Tag(FileName(i), Cache, Loaded.seen() ? &Loaded : nullptr)) {
        Failed << FileName(i);
        // DeleteCacheFiles skips the paths in Kept_.
        Kept_ << Cache;
      }
    }
    if (Progress) Progress(i, FileName(i));
  }
  return Failed;
}

void TLyrics3EditSession::DeleteCacheFiles() {
  for (const QString& Cache : std::as_const(Written_))
    if (!Kept_.contains(Cache)) QFile::remove(Cache);
  Written_.clear();
}
