#pragma once
// The 128-byte ID3v1 tag at the end of an audio file, in its ID3v1.1 form with a track
// number. Layout: "TAG", title 30, artist 30, album 30, year 4, comment 28, then byte 125
// (0: a track number follows; 255: no track number, this program's marker; anything
// else: the 29th comment character of an ID3v1.0 tag), byte 126 (track, 0 after the
// marker, or the 30th comment character) and the genre byte. Text is ISO-8859-1.

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <array>

class QIODevice;

// `text` up to, not including, its first NUL character.
QString CutAtNul(const QString& text);

// True when ID3v1's character set (ISO-8859-1) has every character of `text`. A text that
// fails is never written into the tag, in part or with stand-ins for what it lacks.
bool FitsID3v1(const QString& text);

class TID31Object {
 public:
  static constexpr int TagSize = 128;
  static constexpr quint8 NoTrack = 255;

  TID31Object();

  // True when the three bytes 128 before the end of `stream` are "TAG"; the stream is
  // left after them. A stream shorter than 128 bytes has no tag.
  static bool HasTag(QIODevice& stream);

  void Clear();
  // Reads the 128 bytes at the stream's position (the caller checks HasTag and seeks).
  // False, with the fields cleared, when fewer bytes are there.
  bool ReadFromStream(QIODevice& stream);
  // The same from the 128 bytes of a tag read already; false, with the fields cleared,
  // for fewer bytes.
  bool ReadFromBytes(QByteArrayView tag);
  // Writes the 128 bytes at the stream's position; false on a short write. A blank, "0"
  // or "0000" Year is normalised to four NUL characters first.
  bool WriteToStream(QIODevice& stream);
  void CopyTo(TID31Object& dest) const;

  // The genre index, 255 for none; a genre byte the genre list does not name reads as
  // 255 but is written back as it was until the genre is set.
  quint8 Genre() const { return genre_; }
  QString GenreName() const { return genreName_; }
  void SetGenre(quint8 index);              // an index the list does not name means none
  void SetGenreName(const QString& name);   // by name, case-blind; unknown names mean none

  bool Present = false;
  QString Title;    // at most 30 characters
  QString Artist;   // at most 30 characters
  QString Comment;  // 28 characters, 30 in an ID3v1.0 tag
  QString Album;    // at most 30 characters
  QString Year;     // four characters as stored; "0" when the file's year is blank
  quint8 Track = NoTrack;
  QString TrackText;  // Track in decimal, empty when there is none

 private:
  // The buffers of the texts Clear took away, for the next read to write into: every file
  // of a folder is read into the same few tags, and a text written over costs no
  // allocation and its clearing no release. A copy of the tag takes none of them.
  struct SpareTexts {
    enum { Title, Artist, Album, Year, Comment, Count };
    std::array<QString, Count> Text;
    SpareTexts() = default;
    SpareTexts(const SpareTexts&) {}
    SpareTexts& operator=(const SpareTexts&) { return *this; }
  };

  quint8 genre_ = 255;
  QString genreName_;
  quint8 genreByte_ = 255;  // what WriteToStream puts in byte 127
  SpareTexts spare_;
};
