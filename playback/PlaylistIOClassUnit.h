#pragma once
// Playlist files: one class per format converts between a file and a list of entries.
// Readers return every entry of an audio kind the program plays, whether its file is there
// or not (the caller keeps or reports a missing one), with the title and length the file
// gives for it; entries of other kinds are listed in Skipped, never dropped unseen.
// Failures are returned as false with ErrorText() set; nothing is half written, since
// every file is replaced through the safe-write primitive.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/safe_write.h"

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
  // After a load: the entries, as written, that name no playable kind or no file here.
  QStringList Skipped;

  virtual bool LoadFromFile(const QString& fileName) = 0;
  virtual bool SaveToFile(const QString& fileName) = 0;

  void Clear() {
    Entries.clear();
    Skipped.clear();
  }
  void AddEntry(const QString& path, const QString& title, qint32 length);
  // Called, when set, on the thread that writes a playlist file, with its name, just before
  // the file is written: a test sees what the program shows the user meanwhile.
  static inline std::function<void(const QString&)> Writing;
  void GetPaths(QStringList& strings) const;
  QString ErrorText() const { return error_; }
  // After a save that went through: what the user must hear of it (the attributes of the file
  // replaced that the new one could not be given, its other names).
  const platform::SaveNotes& WriteNotes() const { return notes_; }

  // The path made relative to `baseFolder` for writing: the folders both share are
  // dropped, "../" stands for each remaining folder of the base. A path on another file
  // system than the base (the counterpart of another drive), or any non-absolute path,
  // is returned unchanged. Folder names compare exactly, as the file system does.
  static QString RelativePath(const QString& path, const QString& baseFolder);
  // The name an entry is written with in an M3U or PLS file: relative to `baseFolder` when
  // `relative`, else the path itself. A name that is not absolute and begins with "#", a
  // blank (any white space) or U+FEFF gets "./" in front: an M3U reader takes a line that
  // begins with "#" for a comment, players and INI readers skip the blanks before a name,
  // and a U+FEFF at the file's start reads as its byte-order mark, so each would lose or
  // change the entry, while "./" names the same file for every reader.
  static QString WrittenPath(const QString& path, bool relative, const QString& baseFolder);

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
  // Refuses a file that yields no entry at all without saying it is an empty playlist (false,
  // ErrorText() naming the file, its format and `why`): read as an empty playlist, whatever
  // it meant to hold would come in as nothing without a word.
  bool FailNamesNoEntry(const QString& fileName, QLatin1String format, const QString& why);
  // A title with control characters turned into blanks, so it stays on its line.
  static QString CleanTitle(const QString& title);
  // An entry's length as the text formats write it: the seconds, or -1 when the length is
  // not known (0 or less), which players read as "unknown"; the readers read -1 back as 0.
  static QString WrittenLength(qint32 seconds);

  // Shared rules of the readers: a non-absolute path gets the playlist's folder in front of
  // it, and every path is cleaned of "." and ".." steps (CleanPlaylistPath), so an entry
  // "../Music/x.mp3" names the file as every other list does; a "file://" address is read
  // as its local path (LocalPlaylistPath); a path of an audio kind the program plays becomes
  // an entry with the title and length the file gives, whether or not the file is there;
  // any other path, one where something other than a regular file stands, and an address
  // that names no file of this machine (another host, another scheme) go into Skipped.
  void AddReadEntry(const TPlaylistIOEntry& written, const QString& playlistFile);
  // AddReadEntry for each entry as written, after CheckEntryCount.
  bool AddReadEntries(const std::vector<TPlaylistIOEntry>& written, const QString& playlistFile);
  static QString WithPlaylistFolder(const QString& path, const QString& playlistFile);
  // A length in seconds as a playlist file writes it ("215", "215.4"); 0 for none or for
  // the "-1" of a stream.
  static qint32 LengthOf(const QString& text);
  static qint32 SecondsOf(double seconds);  // rounded, 0 when not a positive number

 private:
  QString error_;
  platform::SaveNotes notes_;
};
