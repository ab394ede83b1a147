#pragma once
// One run of the Lyrics3 editor without its window: the files, one page of fields per file,
// the run's cache files and the final commit. An edited page is saved into a cache file of
// this run (named uniquely per run, so two runs or another program's files never mix); the
// audio files change only at the commit, and the clean-up deletes exactly the cache files
// this run wrote.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/ToolFileList.h"

class TCacheHandler;

// One linked image: one IMG line "file||description||timestamp" of the tag.
struct TLyrics3Image {
  QString File;
  QString Description;
  QString TimeStamp;  // empty or "[mm:ss]"

  QString Line() const;
  bool operator==(const TLyrics3Image&) const = default;
};

// "[" + Mask + "]", or empty when the mask reads "00:00" (or is blank).
QString ImageTimeStampFromMask(const QString& Mask);

struct TLyrics3Page {
  QString Title, Artist, Album, Author;
  QStringList LyricsLines;
  QStringList InfoLines;
  std::vector<TLyrics3Image> Images;
  int LengthSeconds = 0;  // always from the audio file's stream
};

class TLyrics3EditSession {
 public:
  // CacheFolder: where the cache files go, with a trailing "/".
  explicit TLyrics3EditSession(const QString& CacheFolder = QString());
  ~TLyrics3EditSession();
  TLyrics3EditSession(const TLyrics3EditSession&) = delete;
  TLyrics3EditSession& operator=(const TLyrics3EditSession&) = delete;

  void SetCacheFolder(const QString& Folder);
  QString CacheFolder() const { return CacheFolder_; }

  // Ogg Vorbis files cannot carry the tag: refused (false); any other file is appended.
  bool AddFile(const QString& FileName);
  int Count() const { return Files_.GetCount(); }
  QString FileName(int Index) const { return Files_.GetFileName(Index); }

  // The cache file of file Index in this run ("~" + a name unique to the run + ".L3").
  QString CacheFileName(int Index) const;

  // The page of file Index: from this run's cache file when it has one, else from the file,
  // whose state the commit of the page then must find.
  TLyrics3Page LoadPage(int Index);
  // Writes Page into the file's cache file and marks the file modified. False when the
  // tag could not be written (reported by the audio file object).
  bool SavePage(int Index, const TLyrics3Page& Page);
  // Fills the empty fields of Page from the file's ID3 tags: title, album and artist from
  // ID3v2 (ID3v1 where it has none), author from the ID3v2 lyricist, empty lyrics from the
  // first unsynchronised lyrics frame.
  void CopyFromID3(int Index, TLyrics3Page& Page) const;

  bool GetModified(int Index) const { return Files_.GetModified(Index); }
  void SetModified(int Index, bool Value) { Files_.SetModified(Index, Value); }
  bool HasModifiedFiles() const;

  // Puts every modified file's cache into its audio file; the files it failed on, whose
  // cache files are kept so that the edits are not lost. With Access, a file is written only
  // once Access may write it: one another program holds is asked about (Retry, again while
  // it is still held, or Cancel, which leaves it as it is and fails it).
  QStringList Commit(const std::function<void(int Index, const QString& FileName)>& Progress = {},
                     TCacheHandler* Access = nullptr);
  // Deletes the cache files this run wrote, and nothing else (not those of failed commits).
  void DeleteCacheFiles();

 private:
  TToolFileList Files_;
  QString CacheFolder_;
  QString RunName_;
  QStringList Written_;
  QStringList Kept_;
};
