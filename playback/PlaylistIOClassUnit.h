#pragma once
// Playlist files: one class per format converts between a file and a list of entries.
// Readers return the entries' paths only; titles and lengths in a file are not read back.
// Failures are returned as false with ErrorText() set; nothing is half written, since
// every file is replaced through the safe-write primitive.

#include <QString>
#include <QStringList>
#include <vector>

struct TPlaylistIOEntry {
  QString Path;   // full path as written, or as resolved by a reader
  QString Title;
  qint32 Length = 0;  // seconds
};

class TPlaylistIOClass {
 public:
  virtual ~TPlaylistIOClass() = default;

  // Readers stay bounded whatever a file holds: a larger file, or one naming more
  // entries, is refused with a message that names it, before any entry is looked up.
  static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
  static constexpr qsizetype kMaxEntries = 100000;

  QString PictureFile;  // the picture named in an extended M3U file (M3U only)
  std::vector<TPlaylistIOEntry> Entries;

  virtual bool LoadFromFile(const QString& fileName) = 0;
  virtual bool SaveToFile(const QString& fileName) = 0;

  void Clear() { Entries.clear(); }
  void AddEntry(const QString& path, const QString& title, qint32 length);
  void GetPaths(QStringList& strings) const;
  QString ErrorText() const { return error_; }

  // The path made relative to `baseFolder` for writing: the folders both share are
  // dropped, "../" stands for each remaining folder of the base. A path on another file
  // system than the base (the counterpart of another drive), or any non-absolute path,
  // is returned unchanged. Folder names compare exactly, as the file system does.
  static QString RelativePath(const QString& path, const QString& baseFolder);

 protected:
  bool Fail(const QString& why);
  bool ReadText(const QString& fileName, QStringList& lines);  // decoded lines of the file
  bool WriteText(const QString& fileName, const QStringList& lines);
  bool Write(const QString& fileName, const QByteArray& contents);
  // A path that a line-based (or attribute) format cannot hold: it contains a line break
  // or another control character, which would read back as different entries, or an
  // unpaired UTF-16 surrogate, which UTF-8 cannot hold (it would be written as "?").
  bool CheckWritablePaths();
  // Refuses a file larger than kMaxFileSize (false, ErrorText() naming the file).
  bool CheckFileSize(const QString& fileName, qint64 size);
  // Refuses more than kMaxEntries candidate entries (false, ErrorText() naming the file).
  bool CheckEntryCount(const QString& fileName, qsizetype count);
  // A title with control characters turned into blanks, so it stays on its line.
  static QString CleanTitle(const QString& title);

  // Shared rules of the M3U and PLS readers: a non-absolute path gets the playlist's
  // folder in front of it (no further normalisation); only an existing ".MP3" or ".MP2"
  // file (any case) becomes an entry.
  void AddTextEntry(const QString& path, const QString& playlistFile);
  // AddTextEntry for each path, after CheckEntryCount.
  bool AddTextEntries(const QStringList& paths, const QString& playlistFile);
  static QString WithPlaylistFolder(const QString& path, const QString& playlistFile);

 private:
  QString error_;
};
